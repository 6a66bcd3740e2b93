#include "gettcdatapage.h"

#include "ui_checkdapage.h"

#include "checkdapage.h"
#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "transferlimits.h"

#include <QDebug>
#include <QTimer>

namespace {

constexpr quint64 MaxTermsBytes = 16u << 20;

} // namespace

GetTCDataPage::GetTCDataPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

GetTCDataPage::~GetTCDataPage()
{
    // The worker writes into termsBytes: it must have ended before the vector goes.
    stopWorker();
}

void GetTCDataPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::CheckDAPage>();
        ui->setupUi(this);
        // The form is the check page's, its texts are this page's own: a language translates
        // them under this page's name.
        setWindowTitle(tr("WizardPage"));
        ui->logoLabel->setText(tr("Dummy"));
        ui->titleLabel->setText(tr("Setup Wizard"));
        ui->nextStepLabel->setText(tr("Dummy"));
    }
    CheckDAPage::decorate(this, *ui);
    useNextCancelButtons(false, false);
    QTimer::singleShot(0, this, &GetTCDataPage::downloadTCHTTPS);
}

int GetTCDataPage::nextId() const
{
    return termsOk ? InstallWizard::LicensePageId : InstallWizard::NetworkErrorPageId;
}

void GetTCDataPage::onCancel()
{
    stopWorker();
}

void GetTCDataPage::stopWorker()
{
    if (!worker)
        return;
    worker->request_stop();
    worker->wait();
}

void GetTCDataPage::downloadTCHTTPS()
{
    const LoaderSettings *const settings = LoaderSettings::instance();
    if (settings->value(QStringLiteral("IgnoreDownlaodTC")) == QLatin1String("true")
        || settings->value(QStringLiteral("IgnoreLicensePage")) == QLatin1String("true")) {
        termsOk = true;
        gotoNextPage();
        return;
    }
    const QString url = settings->value(QStringLiteral("TCHtmlUrl"));
    if (url.isEmpty()) {
        termsOk = false;
        gotoNextPage();
        return;
    }
    stopWorker();
    delete worker;
    termsBytes.clear();
    worker = new iMyHttpsDLThread(url, &termsBytes, true, this);
    // A terms document is a page of text; a server sending more must not fill the memory.
    worker->set_max_body_size(MaxTermsBytes);
    // Both buttons are disabled while the terms arrive: a server that trickles them out
    // must not hold the wizard, so the whole fetch has a time limit.
    worker->set_time_limit(TransferLimits::overallSeconds());
    connect(worker, &iMyHttpsDLThread::DLDone, this, &GetTCDataPage::onDLDoneHTTPS);
    worker->start();
}

void GetTCDataPage::onDLDoneHTTPS(int nErrorCode)
{
    if (nErrorCode != 0) {
        qWarning() << "[GetTCDataPage::onTCDownloadDone] Download progress has been break!";
        termsOk = false;
    } else if (termsBytes.empty()) {
        termsOk = false;
    } else {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(termsBytes.data()),
                                               qsizetype(termsBytes.size()));
        if (InstallWizard *const owner = installWizard())
            owner->setWizardValue(QStringLiteral("tcHTMLData"), text);
        termsOk = true;
    }
    gotoNextPage();
}
