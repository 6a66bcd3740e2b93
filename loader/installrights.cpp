#include "installrights.h"

#include "hzandrelsysinfo.h"
#include "loadersettings.h"
#include "logging.h"
#include "privilegedsteps.h"
#include "rightshelperclient.h"
#include "singlelinemsgbox.h"
#include "syshelper.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char ProductFolder[] = "Zandrel";

// The folder itself when it exists, else its nearest existing parent: the one a later
// mkpath would have to create the rest in.
QString nearestExisting(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// Whether the user's rights forbid creating entries in the folder. Asked of the kernel for
// the effective user and its groups, so that an owner, a group member, root and an access
// control list all count as they will when the folder is written. A read-only file system
// or something that is no folder is not a question of rights and is left to the step that
// writes.
bool rightsForbidWriting(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
}

} // namespace

QStringList InstallRights::folders()
{
    QStringList result;
    // The record is saved through a new file beside it, so its folder must take new files.
    const QString record = HZandrelSysInfo::get_install_path_record_file_path();
    if (!record.isEmpty())
        result << QFileInfo(record).absolutePath();

    QString programFiles = SysHelper::get_program_files_path();
    if (programFiles.isEmpty())
        programFiles = QStringLiteral("/opt");
    result << programFiles + QLatin1Char('/') + QLatin1String(ProductFolder) + QLatin1Char('/')
            + QDir::fromNativeSeparators(LoaderSettings::instance()->managerDir());
    return result;
}

QString InstallRights::deniedFolder()
{
    const QStringList wanted = folders();
    for (const QString &folder : wanted) {
        if (rightsForbidWriting(nearestExisting(folder)))
            return folder;
    }
    return QString();
}

InstallRights::Outcome InstallRights::acquire(std::unique_ptr<RightsHelperClient> &helper)
{
    const QString denied = deniedFolder();
    if (denied.isEmpty())
        return Outcome::Granted;
    if (::geteuid() != 0) {
        QString why;
        if (!QFileInfo(RightsHelperClient::helperPath()).isFile()) {
            why = QStringLiteral("the rights helper is missing");
        } else {
            auto client = std::make_unique<RightsHelperClient>();
            switch (client->start(&why)) {
            case RightsHelperClient::StartResult::Ready:
                // The helper works in the system's folders; so does Orvisto from now on, or
                // it would offer and read folders the helper never writes.
                qunsetenv("ZANDREL_COMMON_APPDATA");
                qunsetenv("ZANDREL_PROGRAM_FILES");
                helper = std::move(client);
                PrivilegedSteps::setHelper(helper.get());
                return Outcome::Granted;
            case RightsHelperClient::StartResult::Busy:
                return Outcome::OtherInstance;
            case RightsHelperClient::StartResult::NoRights:
                break;
            }
        }
        qWarning().noquote() << "[InstallRights::acquire] The rights helper did not start:" << why;
    }
    explainMissingRights(denied);
    return Outcome::Denied;
}

void InstallRights::explainMissingRights(const QString &denied)
{
    // The line keeps the name of the check that has always logged it.
    qWarning() << "[InstallRights::confirmOrExplain] No rights to write the folder" << quoted(denied);

    SingleLineMsgBox box;
    box.setMessage(tr("Administrator rights are needed to install. Start the setup again and enter an "
                      "administrator's password when asked."));
    // The box asks Yes or No; this is a notice, so its first button becomes OK and the
    // other goes.
    if (QPushButton *ok = box.findChild<QPushButton *>(QStringLiteral("yesBtn"))) {
        ok->setText(tr("OK"));
        ok->setDefault(true);
    }
    if (QPushButton *no = box.findChild<QPushButton *>(QStringLiteral("noBtn")))
        no->hide();
    box.exec();
}
