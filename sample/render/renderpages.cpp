// Renders every wizard page, and the cancel question, in each installed language to PNG
// files, on the offscreen platform, so that the look can be checked without a display.
//
//   render-pages <output folder>
//
// With QT_SCALE_FACTOR set (2 for a HiDPI screen) the pictures have that many pixels per
// window pixel, and show whether the artwork is drawn at that size or upscaled.
//
// The languages are the ones beside this program (Orvisto?????.rcc with their .qm), named in
// the Orvisto.cfg beside it, exactly as Orvisto finds them. Each page is shown in its entry
// state: the page is entered, posted events (layout, polish) are delivered, and the picture
// is taken before any timer of the page can move the wizard on.
#include "hzandrelsysinfo.h"
#include "downloaddapage.h"
#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "packagewriter.h"
#include "singlelinemsgbox.h"
#include "zfiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWizardPage>

namespace {

// Keeps the pages away from the real system folders: whatever a page looks up or creates
// lands in a throw-away folder.
bool isolateSystemFolders(const QTemporaryDir &sandbox)
{
    if (!sandbox.isValid())
        return false;
    for (const char *name : {"appdata", "programs", "tmp"})
        QDir(sandbox.path()).mkdir(QLatin1String(name));
    qputenv("ZANDREL_COMMON_APPDATA", QFile::encodeName(sandbox.filePath(QStringLiteral("appdata"))));
    qputenv("ZANDREL_PROGRAM_FILES", QFile::encodeName(sandbox.filePath(QStringLiteral("programs"))));
    qputenv("TMPDIR", QFile::encodeName(sandbox.filePath(QStringLiteral("tmp"))));
    qputenv("ZANDREL_TEST_REBOOT_FILE", QFile::encodeName(sandbox.filePath(QStringLiteral("reboot.txt"))));
    return true;
}

// Delivers what showing a window posts (polish and layout requests) but nothing a page
// queued for itself: a zero-delay timer is a posted call as well, and it would move the
// wizard on.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// The window as the user sees it: outside its shape mask the picture stays transparent.
QImage snapshot(QWidget &window)
{
    const QPixmap grabbed = window.grab();
    QImage image(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
    // On a scaled screen the grab has more pixels than the window; the mask is in the
    // window's own.
    image.setDevicePixelRatio(grabbed.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    painter.drawPixmap(0, 0, grabbed);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (image.isNull() || !image.save(path, "PNG")) {
        qWarning() << "[render-pages] Failed to write" << path;
        return false;
    }
    qDebug() << "[render-pages] Wrote" << path;
    return true;
}

// The download page as it looks mid-transfer: 6.5 of 9.2 MB after 65 seconds. The page's
// own transfer has no address here and never reaches the network.
void showMidTransfer(QWizardPage *page)
{
    auto *downloadPage = qobject_cast<DownloadDAPage *>(page);
    if (!downloadPage)
        return;
    QMetaObject::invokeMethod(downloadPage, "onDLHTTPSProgress", Qt::DirectConnection, Q_ARG(double, 6500000.0),
                              Q_ARG(double, 9645728.0));
    downloadPage->showProgress(65000);
    settle();
}

bool renderPage(int id, const QString &folder)
{
    InstallWizard wizard;
    if (!wizard.page(id)) {
        qWarning() << "[render-pages] The wizard has no page" << id;
        return false;
    }
    const QString name = QStringLiteral("%1-%2.png").arg(id).arg(wizard.page(id)->objectName());
    // As after a download: the install path page offers its folder instead of keeping an
    // installed Download Manager's.
    wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
    wizard.setStartId(id);
    wizard.show();
    settle();
    // The wizard's own queued call that puts the focus on the page's default button (the
    // page's queued calls are its own and stay undelivered), in the active window, as on a
    // desktop; the offscreen platform would activate it only from its event loop.
    QApplication::setActiveWindow(&wizard);
    QCoreApplication::sendPostedEvents(&wizard, QEvent::MetaCall);
    settle();
    // A page that decides at once where to go shows its successor; say so.
    if (wizard.currentId() != id)
        qDebug() << "[render-pages] Page" << id << "moved on to page" << wizard.currentId();
    showMidTransfer(wizard.currentPage());
    const bool saved = save(snapshot(wizard), folder + QLatin1Char('/') + name);
    wizard.hide();
    return saved;
}

bool renderCancelQuestion(const QString &folder)
{
    SingleLineMsgBox box;
    box.setMessage(QCoreApplication::translate("InstallWizard", "Setup is not completed.\nAre you sure you want to cancel?"));
    box.show();
    settle();
    const bool saved = save(snapshot(box), folder + QStringLiteral("/question.png"));
    box.hide();
    return saved;
}

// The install path page's folder dialog, with the first drive opened to show its folders.
bool renderFolderDialog(const QString &folder)
{
    ZFileDialog dialog;
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("dirTreeView")))
        tree->expand(tree->model()->index(0, 0));
    dialog.show();
    settle();
    const bool saved = save(snapshot(dialog), folder + QStringLiteral("/folder-dialog.png"));
    dialog.hide();
    return saved;
}

// A package of version 1.0/5 with an empty tree, whose header names configFile.
QByteArray package(const QString &configFile)
{
    QTemporaryDir empty;
    QByteArray tree;
    QString error;
    PackageInfo info;
    info.targetFolder = QStringLiteral("$install");
    info.versionName = QStringLiteral("1.0");
    info.versionNumber = QStringLiteral("5");
    info.configFile = configFile;
    if (!empty.isValid() || !PackageWriter::serialize_folder(empty.path(), tree, &error))
        return QByteArray();
    return PackageWriter::build_package(info, tree, 6);
}

// A program that waits a minute, with the package behind its script. The exec keeps it one
// process, so that killing it leaves no sleep behind.
QByteArray waitingProgram(const QString &configFile)
{
    return "#!/bin/sh\nexec sleep 60\n" + package(configFile);
}

bool writeFile(const QString &path, const QByteArray &bytes, qint64 sparseSize = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && (sparseSize == 0 || file.resize(sparseSize));
    file.close();
    return written && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One installation page in a prepared state; barValue >= 0 shows the gliding bar that far.
bool renderInstallState(int id, const QString &state, const QString &setupPath, int barValue, const QString &folder)
{
    InstallWizard wizard;
    wizard.setWizardValue(QStringLiteral("DASetupFilePath"), setupPath);
    wizard.setStartId(id);
    wizard.show();
    settle();
    if (barValue >= 0) {
        if (auto *bar = wizard.page(id)->findChild<QProgressBar *>(QStringLiteral("progressBar")))
            bar->setValue(barValue);
        settle();
    }
    const QString name = QStringLiteral("%1-%2-%3.png").arg(id).arg(wizard.page(id)->objectName(), state);
    const bool saved = save(snapshot(wizard), folder + QLatin1Char('/') + name);
    // Closing the wizard kills the waiting child.
    wizard.hide();
    return saved;
}

// The two installation pages while their child runs, and in the end states that the entry
// shots (no Download Manager recorded: the reboot text) do not show. Brevanta.exe and its
// data.bin are laid beside this program for the time being, as beside Orvisto.
bool renderInstallStates(const QString &folder)
{
    const QString temp = QString::fromLocal8Bit(qgetenv("TMPDIR"));
    const QString manager = temp + QStringLiteral("/programs/Zandrel/DownloadManager");
    const QString appFolder = QCoreApplication::applicationDirPath();
    const QString productConfig = QStringLiteral("Plugins/Clipvane/plugin.xml");
    // Larger than any disk: the file is sparse, and its header lies in data.bin beside it.
    const qint64 huge = qint64(1) << 43;
    bool ok = QDir().mkpath(manager) && HZandrelSysInfo::set_install_path(manager);

    const QString setup = temp + QStringLiteral("/render-setup.exe");
    ok &= writeFile(setup, waitingProgram(QStringLiteral("System/DASysConfiguration.xml")));
    ok &= renderInstallState(InstallWizard::InstallDAPageId, QStringLiteral("running"), setup, 35, folder);
    QFile::remove(setup);
    const QString sparseSetup = temp + QStringLiteral("/download/setup.exe");
    ok &= writeFile(QFileInfo(sparseSetup).absolutePath() + QStringLiteral("/data.bin"),
                    package(QStringLiteral("System/DASysConfiguration.xml")));
    ok &= writeFile(sparseSetup, QByteArray(), huge);
    ok &= renderInstallState(InstallWizard::InstallDAPageId, QStringLiteral("diskfull"), sparseSetup, -1, folder);

    const QString brevanta = appFolder + QStringLiteral("/Brevanta.exe");
    const QString dataFile = appFolder + QStringLiteral("/data.bin");
    ok &= writeFile(dataFile, package(productConfig));
    ok &= writeFile(brevanta, waitingProgram(productConfig));
    ok &= renderInstallState(InstallWizard::InstallProdPageId, QStringLiteral("running"), QString(), 35, folder);
    ok &= writeFile(manager + QLatin1Char('/') + productConfig,
                    "<DAAppConfiguration><AppVersion><key name=\"1.0\"><integer>9</integer></key></AppVersion>"
                    "</DAAppConfiguration>");
    ok &= renderInstallState(InstallWizard::InstallProdPageId, QStringLiteral("installed"), QString(), -1, folder);
    QFile::remove(manager + QLatin1Char('/') + productConfig);
    ok &= writeFile(brevanta, QByteArray(), huge);
    ok &= renderInstallState(InstallWizard::InstallProdPageId, QStringLiteral("diskfull"), QString(), -1, folder);

    QFile::remove(brevanta);
    QFile::remove(dataFile);
    QFile::remove(HZandrelSysInfo::get_install_path_record_file_path());
    return ok;
}

bool renderLanguage(const LanguageRecord &language, const QString &outputFolder)
{
    const QString folder = outputFolder + QLatin1Char('/') + language.id;
    if (!QDir().mkpath(folder)) {
        qWarning() << "[render-pages] Failed to make the folder" << folder;
        return false;
    }
    LanguageContext::setLanguage(language);
    // The language change is for windows of an earlier language; none is open.
    QCoreApplication::sendPostedEvents();
    bool ok = true;
    for (int id = InstallWizard::IntroPageId; id <= InstallWizard::FinishPageId; ++id)
        ok &= renderPage(id, folder);
    ok &= renderCancelQuestion(folder);
    ok &= renderFolderDialog(folder);
    ok &= renderInstallStates(folder);
    return ok;
}

// The intro page after the user picked another language in its list: the texts, the button
// captions and the button pictures must all be the new language's.
bool renderLanguageSwitch(const LanguageRecord &from, const LanguageRecord &to, const QString &outputFolder)
{
    const QString folder = outputFolder + QStringLiteral("/switches");
    QDir().mkpath(folder);
    LanguageContext::setLanguage(from);
    QCoreApplication::sendPostedEvents();
    InstallWizard wizard;
    wizard.show();
    settle();
    auto *languageList = wizard.findChild<QComboBox *>(QStringLiteral("languageComboBox"));
    const int item = languageList ? languageList->findText(to.description) : -1;
    if (item < 0) {
        qWarning() << "[render-pages] The intro page offers no" << to.description;
        return false;
    }
    languageList->setCurrentIndex(item);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    settle();
    const QString name = QStringLiteral("%1-to-%2.png").arg(from.id, to.id);
    const bool saved = save(snapshot(wizard), folder + QLatin1Char('/') + name);
    wizard.hide();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox;
    if (!isolateSystemFolders(sandbox))
        return 1;
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        qWarning() << "[render-pages] Usage: render-pages <output folder>";
        return 2;
    }
    const LanguageEnumerator *languages = LanguageEnumerator::instance();
    if (languages->count() == 0) {
        qWarning() << "[render-pages] No language beside the program:" << QCoreApplication::applicationDirPath();
        return 1;
    }
    bool ok = true;
    for (int i = 0; i < languages->count(); ++i)
        ok &= renderLanguage(languages->at(i), arguments.at(1));
    for (int i = 0; i < languages->count(); ++i) {
        if (i != languages->currentIndex())
            ok &= renderLanguageSwitch(languages->current(), languages->at(i), arguments.at(1));
    }
    return ok ? 0 : 1;
}
