// Passes a transfer's progress on as the worker's S_DLProgress signal.
#pragma once

#include "myfundlprogress.h"

class iMyHttpsDLThread;

class MyHttpsDLProgress : public MyFunDLProgress
{
public:
    // The worker is not owned; it outlives the transfer this object reports on.
    explicit MyHttpsDLProgress(iMyHttpsDLThread *thread);

    int OnProgress(double dltotal, double dlnow, double ultotal, double ulnow) override;

private:
    iMyHttpsDLThread *m_thread;
};
