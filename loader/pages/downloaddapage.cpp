#include "downloaddapage.h"

#include "ui_downloaddapage.h"

#include "filebodysink.h"
#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "logging.h"
#include "pagelook.h"
#include "platform.h"
#include "producttexts.h"
#include "syshelper.h"
#include "temporarydir.h"
#include "wizardlog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / BytesPerMegabyte, 'f', 1);
}

bool copyContents(QFile &source, QFile &target)
{
    constexpr qint64 Chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray block = source.read(Chunk);
        if (block.isEmpty() || target.write(block) != block.size())
            return false;
    }
    return target.flush();
}

// The downloaded program keeps the name it has on the server when that is a plain file name.
QString downloadedSetupName(const QString &url)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$"));
    const QString name = QUrl(url).fileName();
    return plainName.match(name).hasMatch() ? name : QStringLiteral("setup.exe");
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
    // The worker writes into the setup file: it must have ended before the file goes.
    stopWorker();
    // Page 7 has run and removed the setup program, or the run ended before it could.
    removeSetupFolder();
}

void DownloadDAPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::DownloadDAPage>();
        ui->setupUi(this);
    }
    decorate();
    ui->logLabel->hide();
    useNextCancelButtons(false, true);

    const QString localSetup = LoaderSettings::instance()->value(QStringLiteral("LocalDASetup"));
    if (localSetup.isEmpty())
        startDownload();
    else
        useShippedSetup(localSetup);
}

// A setup shipped beside the loader: nothing to download. It is not run where it lies: the
// product's own "data.bin" lies there too and would pass for the setup's package. Its copy
// in the private folder is what page 7 runs and deletes; the shipped file keeps its place
// and mode for another attempt.
void DownloadDAPage::useShippedSetup(const QString &name)
{
    const QString shippedPath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    // A file beside the program: in a folder others may write to, anyone may have put it
    // there, and it would run with the rights of the installation.
    QFile shipped(shippedPath);
    const bool exists
        = Platform::openFileBeside(shipped, "[DownloadDAPage::useShippedSetup] Ignoring the setup program of another user:")
        == Platform::BesideFile::Opened;
    totalBytes = exists ? shipped.size() : 0;
    makeSetupFolder(QFileInfo(name).fileName());
    // A missing shipped setup is not this page's failure: page 7 finds nothing to run.
    if (exists && (!copyShippedSetup(shipped) || !checkPinnedDigest())) {
        showFailure();
        return;
    }
    QTimer::singleShot(0, this, &DownloadDAPage::gotoNextPage);
}

bool DownloadDAPage::copyShippedSetup(QFile &source)
{
    const QString shippedPath = source.fileName();
    QFile copy(daSetupFilePath);
    // Created afresh and exclusively in the private folder.
    const bool copied = !daSetupFilePath.isEmpty()
        && copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && copyContents(source, copy);
    if (copied) {
        doneBytes = totalBytes;
        return true;
    }
    qWarning() << "[DownloadDAPage::copyShippedSetup] Failed to copy the setup program" << quoted(shippedPath)
               << quoted(daSetupFilePath);
    return false;
}

// The setup program gets a folder of its own (mode 0700) in the temporary folder: the
// Download Manager's setup reads files beside itself, and in the shared folder anyone could
// have put them there.
void DownloadDAPage::makeSetupFolder(const QString &fileName)
{
    removeSetupFolder();
    setupFolder = TemporaryDir::open();
    daSetupFilePath = setupFolder.isEmpty() ? QString() : setupFolder + QLatin1Char('/') + fileName;
}

void DownloadDAPage::removeSetupFolder()
{
    stopWorker();
    setupFile.reset();
    if (setupFolder.isEmpty())
        return;
    if (!daSetupFilePath.isEmpty())
        QFile::remove(daSetupFilePath);
    QDir().rmdir(setupFolder);
    setupFolder.clear();
}

int DownloadDAPage::nextId() const
{
    return InstallWizard::ChoosePathPageId;
}

void DownloadDAPage::onCancel()
{
    stopWorker();
    refreshTimer.stop();
    // The user gave up the installation: the setup program (partly or wholly written, or the
    // shipped setup's copy) will never run, so neither it nor its folder stays behind.
    removeSetupFolder();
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
    const QString url = LoaderSettings::instance()->value(QStringLiteral("DASetupUrl"));
    stopWorker();
    delete worker;
    makeSetupFolder(downloadedSetupName(url));

    ui->hintLabel->setText(tr("The Setup Wizard is downloading the %1. Please wait...")
                               .arg(systemName()));
    doneBytes = 0;
    totalBytes = 0;
    // Without a file to write to there is nothing to download into.
    if (!openSetupFile()) {
        onDaSetupDownloadDone(true);
        return;
    }
    worker = new iMyHttpsDLThread(url, setupFile.get(), false, this);
    // Without an announced length a complete body cannot be told from a cut one, and an
    // endless one would fill the disk: such an answer is refused as soon as it shows. The
    // download has no time limit: it goes on while it makes progress, and can be cancelled.
    worker->set_length_required(true);
    connect(worker, &iMyHttpsDLThread::DLDone, this, &DownloadDAPage::onDLDoneHTTPS);
    connect(worker, &iMyHttpsDLThread::S_DLProgress, this, &DownloadDAPage::onDLHTTPSProgress);
    worker->start();

    elapsedClock.start();
    refreshTimer.start(1000);
}

// The file the body goes to as it arrives, made afresh and exclusively in the private folder:
// a link or file planted at the name is neither followed nor reused. Its SHA-256 is computed
// on the way when the setup program's digest is pinned.
bool DownloadDAPage::openSetupFile()
{
    setupFile.reset();
    if (daSetupFilePath.isEmpty()) {
        qWarning() << "daSetupFilePath File path is empry!";
        return false;
    }
    const bool pinned = !LoaderSettings::instance()->daSetupSha256().isEmpty();
    setupFile = std::make_unique<FileBodySink>(daSetupFilePath, pinned ? FileBodySink::Digest::Sha256
                                                                       : FileBodySink::Digest::None);
    if (setupFile->isOpen())
        return true;
    qWarning() << " Failed to open the target file " << quoted(daSetupFilePath);
    setupFile.reset();
    return false;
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
    doneBytes = qint64(dlnow);
    totalBytes = qint64(dltotal);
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
                                        : durationText((totalBytes - doneBytes) / (speed * 1024)));
    ui->speedLabel->setText(tr("%1 KB/s").arg(speed));
    ui->downloadLabel->setText(tr("%1/%2 MB").arg(megabytes(doneBytes), megabytes(totalBytes)));
}

void DownloadDAPage::onDLDoneHTTPS(int nErrorCode)
{
    qWarning() << "onDLDoneHTTPS nErrorCode " << nErrorCode;
    onDaSetupDownloadDone(nErrorCode != 0 || !finishSetupFile() || !checkPinnedDigest());
}

// With DASetupSha256 set, only a setup program of that digest is ever run: any other is a
// failed download, and goes at once.
bool DownloadDAPage::checkPinnedDigest()
{
    const QString pinned = LoaderSettings::instance()->daSetupSha256();
    if (pinned.isEmpty())
        return true;
    // A download's digest was computed as it arrived; a shipped setup's copy is read back.
    QString actual;
    bool read = true;
    if (setupFile) {
        actual = setupFile->sha256Hex();
    } else {
        QFile file(daSetupFilePath);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        read = Platform::openRegularFile(file, QIODevice::ReadOnly) && hash.addData(&file);
        if (read)
            actual = QString::fromLatin1(hash.result().toHex());
    }
    if (actual == pinned)
        return true;
    qWarning().noquote() << QStringLiteral("[DownloadDAPage::checkPinnedDigest] The setup program's SHA-256 is %1, "
                                           "DASetupSha256 asks for %2: the file is removed")
                                .arg(read ? actual : QStringLiteral("unreadable"), pinned);
    QFile::remove(daSetupFilePath);
    return false;
}

// The body is whole in its file: it is flushed to the disk before anything may run it.
bool DownloadDAPage::finishSetupFile()
{
    const quint64 received = setupFile ? setupFile->size() : 0;
    qWarning() << "totalBytes: " << totalBytes << "m_vtData.size() is:" << received;
    // Without an announced size nothing tells a complete body from a cut one, and an empty
    // body is no setup program.
    if (!setupFile || totalBytes <= 0 || received != quint64(totalBytes) || !setupFile->finish())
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
    showFailure();
}

void DownloadDAPage::showFailure()
{
    // The setup's folder, or once a cancel has removed it, the temporary folder it lay in:
    // the same disk.
    const QString folder = setupFolder.isEmpty() ? Platform::tempPath() : setupFolder;
    const quint64 freeBytes = SysHelper::get_disk_free_space(folder + QLatin1Char('/'));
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
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardOnly);
}

void DownloadDAPage::gotoNextPage()
{
    if (InstallWizard *const owner = installWizard()) {
        owner->setWizardValue(QStringLiteral("DMSize"), totalBytes / BytesPerMegabyte);
        owner->setWizardValue(QStringLiteral("DASetupFilePath"), daSetupFilePath);
        owner->setWizardValue(QStringLiteral("DASetupExists"), true);
    }
    // The setup is started later as a program, and it is the running user's alone.
    if (!daSetupFilePath.isEmpty() && QFileInfo::exists(daSetupFilePath))
        QFile::setPermissions(daSetupFilePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ZWizardPage::gotoNextPage();
}
