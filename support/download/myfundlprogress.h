// The receiver of an HTTPS transfer's progress.
#pragma once

class MyFunDLProgress
{
public:
    virtual ~MyFunDLProgress() = default;
    // Called once the server has announced the body's size; 0 lets the transfer go on.
    virtual int OnProgress(double dltotal, double dlnow, double ultotal, double ulnow) = 0;
};
