#include "downloaddapage.h"

#include "ui_downloaddapage.h"

#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "logging.h"
#include "pagelook.h"
#include "producttexts.h"
#include "syshelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr double BytesPerMegabyte = 1048576.0;

// Hours, minutes and seconds, each at least two digits; hours beyond 99 take more.
QString durationText(qint64 seconds)
{
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg((seconds % 3600) / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

QString megabytes(int bytes)
{
    return QString::number(bytes / BytesPerMegabyte, 'f', 1);
}

} // namespace

DownloadDAPage::DownloadDAPage(QWidget *parent)
    : ZWizardPage(parent)
{
    refreshTimer.setInterval(1000);
    connect(&refreshTimer, &QTimer::timeout, this, &DownloadDAPage::onRefreshDownloadProgress);
}

DownloadDAPage::~DownloadDAPage()
{
    // The worker writes into m_vtData: it must have ended before the vector goes.
    stopWorker();
}

void DownloadDAPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::DownloadDAPage>();
        ui->setupUi(this);
    }
    decorate();
    useNextCancelButtons(false, true);

    const QString localSetup = LoaderSettings::instance()->value(QStringLiteral("LocalDASetup"));
    if (localSetup.isEmpty()) {
        startDownload();
        return;
    }
    // A setup shipped beside the loader: nothing to download, and nothing to check.
    downloaded = false;
    daSetupFilePath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + localSetup;
    const QFileInfo info(daSetupFilePath);
    totalBytes = info.exists() ? int(info.size()) : 0;
    QTimer::singleShot(0, this, &DownloadDAPage::gotoNextPage);
}

int DownloadDAPage::nextId() const
{
    return InstallWizard::ChoosePathPageId;
}

void DownloadDAPage::onCancel()
{
    stopWorker();
    refreshTimer.stop();
    // The user gave up the installation: the file made for the download (empty, partly or
    // wholly written) will never run, so it does not stay behind. A shipped setup stays.
    if (downloaded && !daSetupFilePath.isEmpty())
        QFile::remove(daSetupFilePath);
}

void DownloadDAPage::decorate()
{
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/downloaddabg.png); }"));
    PageLook::mirrorPlacement(ui->verticalLayoutWidget_2);
    for (QBoxLayout *row : {ui->headerLayout, ui->hintLayout, ui->progressLayout, ui->statusLayout, ui->elapseLayout,
                            ui->speedLayout, ui->remainLayout, ui->downloadLayout})
        PageLook::mirror(row);
    const QList<QWidget *> texts = {ui->titleLabel,      ui->hintLabel,        ui->elapseTitleLabel,
                                    ui->speedTitleLabel, ui->remainTitleLabel, ui->downloadTitleLabel};
    for (QWidget *text : texts)
        PageLook::mirror(text);
    PageLook::showLogo(ui->logoLabel);
    ui->hintLabel->clear();
    ui->speedLabel->setText(tr("%1 KB/s").arg(0));
    ui->downloadLabel->setText(tr("%1/%2 MB").arg(megabytes(0), megabytes(0)));
}

void DownloadDAPage::startDownload()
{
    // Private to the running user and never through a link planted in the shared folder:
    // the file is created exclusively with mode 0600. Qt 6 would name it after the
    // application; the setup's name has always been the toolkit's old "qt_temp." pattern.
    QTemporaryFile setupFile(QDir::tempPath() + QStringLiteral("/qt_temp.XXXXXX"));
    setupFile.setAutoRemove(false);
    if (setupFile.open()) {
        daSetupFilePath = setupFile.fileName();
        setupFile.close();
    }
    downloaded = true;

    stopWorker();
    delete worker;
    m_vtData.clear();
    worker = new iMyHttpsDLThread(LoaderSettings::instance()->value(QStringLiteral("DASetupUrl")), &m_vtData,
                                  false, this);
    connect(worker, &iMyHttpsDLThread::DLDone, this, &DownloadDAPage::onDLDoneHTTPS);
    connect(worker, &iMyHttpsDLThread::S_DLProgress, this, &DownloadDAPage::onDLHTTPSProgress);
    worker->start();

    ui->hintLabel->setText(tr("The Setup Wizard is downloading the %1. Please wait...")
                               .arg(systemName()));
    doneBytes = 0;
    totalBytes = 0;
    elapsedClock.start();
    refreshTimer.start(1000);
}

void DownloadDAPage::stopWorker()
{
    if (!worker)
        return;
    worker->request_stop();
    worker->wait();
}

void DownloadDAPage::onDLHTTPSProgress(double dlnow, double dltotal)
{
    doneBytes = int(dlnow);
    totalBytes = int(dltotal);
}

void DownloadDAPage::onRefreshDownloadProgress()
{
    showProgress(elapsedClock.isValid() ? elapsedClock.elapsed() : 0);
}

void DownloadDAPage::showProgress(qint64 elapsedMs)
{
    if (!ui)
        return;
    const int percent = totalBytes == 0 ? 0 : int(double(doneBytes) / double(totalBytes) * 100.0);
    ui->progressBar->setValue(percent);
    // Bytes per millisecond, shown as kilobytes per second.
    const qint64 speed = elapsedMs > 0 ? doneBytes / elapsedMs : 0;
    ui->elapseLabel->setText(durationText(elapsedMs / 1000));
    ui->remainLabel->setText(speed == 0 ? QStringLiteral("--:--:--")
                                        : durationText((qint64(totalBytes) - doneBytes) / (speed * 1024)));
    ui->speedLabel->setText(tr("%1 KB/s").arg(speed));
    ui->downloadLabel->setText(tr("%1/%2 MB").arg(megabytes(doneBytes), megabytes(totalBytes)));
}

void DownloadDAPage::onDLDoneHTTPS(int nErrorCode)
{
    qWarning() << "onDLDoneHTTPS nErrorCode " << nErrorCode;
    onDaSetupDownloadDone(nErrorCode != 0 || !saveSetupFile());
}

bool DownloadDAPage::saveSetupFile()
{
    qWarning() << "totalBytes: " << totalBytes << "m_vtData.size() is:" << m_vtData.size();
    // Without an announced size nothing tells a complete body from a cut one, and an empty
    // body is no setup program.
    if (totalBytes <= 0 || m_vtData.size() != size_t(totalBytes))
        return false;
    if (daSetupFilePath.isEmpty()) {
        qWarning() << "daSetupFilePath File path is empry!";
        return false;
    }
    if (QFile::exists(daSetupFilePath)) {
        QFile::setPermissions(daSetupFilePath, QFile::permissions(daSetupFilePath) | QFileDevice::WriteOwner);
        QFile::remove(daSetupFilePath);
    }
    // Created afresh and exclusively: a link or file planted at the name meanwhile is
    // neither followed nor reused.
    QFile file(daSetupFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qWarning() << " Failed to open the target file " << quoted(daSetupFilePath);
        return false;
    }
    const qint64 size = qint64(m_vtData.size());
    if (file.write(reinterpret_cast<const char *>(m_vtData.data()), size) != size || !file.flush())
        return false;
    qDebug() << " save data OK  target file " << quoted(daSetupFilePath);
    doneBytes = totalBytes;
    return true;
}

void DownloadDAPage::onDaSetupDownloadDone(bool error)
{
    refreshTimer.stop();
    onRefreshDownloadProgress();
    if (doneBytes != totalBytes) {
        qWarning() << "[DownloadDAPage::onDaSetupDownloadDone] Download progress has been break!";
        error = true;
    }
    if (!error) {
        ui->hintLabel->setText(tr("Download Completed!"));
        gotoNextPage();
        return;
    }
    const quint64 freeBytes =
        SysHelper::get_disk_free_space(QFileInfo(daSetupFilePath).absolutePath() + QLatin1Char('/'));
    qDebug() << "Disk Available Size " << freeBytes << " File Size " << totalBytes;
    if (freeBytes >= quint64(qMax(totalBytes, 0))) {
        ui->hintLabel->setText(tr("An error occurred when trying to initiate the download process. Please exit the "
                                  "Setup Wizard, reboot your computer and try the installation again."));
        useRebootButton();
    } else {
        ui->hintLabel->setText(tr("There is not enough space in the location you've chosen for the installation. "
                                  "Please free up some space and try again."));
        useOkButton();
    }
}

void DownloadDAPage::gotoNextPage()
{
    if (InstallWizard *const owner = installWizard()) {
        owner->setWizardValue(QStringLiteral("DMSize"), totalBytes / BytesPerMegabyte);
        owner->setWizardValue(QStringLiteral("DASetupFilePath"), daSetupFilePath);
        owner->setWizardValue(QStringLiteral("DASetupExists"), true);
    }
    // The setup is started later as a program. The downloaded one lies in the shared
    // temporary folder, so only its owner may touch it; a shipped one stays readable for all
    // and writable only by its owner.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::ExeOther;
    QFile::setPermissions(daSetupFilePath, downloaded ? owner : owner | others);
    ZWizardPage::gotoNextPage();
}
