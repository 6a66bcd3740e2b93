// Page 1: fetches the terms-and-conditions document from "TCHtmlUrl" over HTTPS and hands
// it to the licence page through the wizard's value store ("tcHTMLData"). The user does
// nothing here; a failed fetch leads to the network error page.
#pragma once

#include "zwizardpage.h"

#include <QPointer>

#include <memory>
#include <vector>

class iMyHttpsDLThread;

namespace Ui {
class CheckDAPage;
}

class GetTCDataPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit GetTCDataPage(QWidget *parent = nullptr);
    ~GetTCDataPage() override;

    void initializePage() override;
    int nextId() const override;
    void onCancel() override;

private slots:
    void downloadTCHTTPS();
    void onDLDoneHTTPS(int nErrorCode);

private:
    void stopWorker();

    // The check page's form: both pages show the same skeleton.
    std::unique_ptr<Ui::CheckDAPage> ui;
    // True when the terms are available or not wanted.
    bool termsOk = false;
    // Filled by the worker on its own thread; read only once it has signalled the end.
    std::vector<unsigned char> termsBytes;
    QPointer<iMyHttpsDLThread> worker;
};
