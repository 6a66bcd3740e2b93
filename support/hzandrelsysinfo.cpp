#include "hzandrelsysinfo.h"

#include "atomicsave.h"
#include "dainterface.h"
#include "hdasysconfigreader.h"
#include "inixmlreader.h"
#include "logging.h"
#include "platform.h"
#include "syshelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

QString HZandrelSysInfo::get_install_path_record_file_path()
{
    const QString folder = SysHelper::get_common_app_data_path();
    if (folder.isEmpty()) {
        qWarning() << "[HZandrelSysInfo::get_install_path_record_file_path] Failed to get directory of the installation path record file!";
        return QString();
    }
    // Beside the program; one that another user may have put there would move the record
    // (which the programs write and trust) wherever that user likes.
    const QString commonPath = QCoreApplication::applicationDirPath() + QLatin1Char('/')
        + QLatin1String(DAInterface::CommonCfgFileName);
    IniXmlReader common;
    QFile commonFile(commonPath);
    if (Platform::openFileBeside(
            commonFile, "[HZandrelSysInfo::get_install_path_record_file_path] Ignoring the settings file of another user:")
        != Platform::BesideFile::OtherUsers)
        common.set_file(commonFile);
    QString relative = common.get_value(QLatin1String(DAInterface::RecordPathKey));
    if (relative.isEmpty())
        relative = QLatin1String(DAInterface::DefaultRecordRelativePath);
    return folder + QLatin1Char('/') + relative;
}

bool HZandrelSysInfo::set_install_path(const QString &installPath)
{
    const QString recordPath = get_install_path_record_file_path();
    if (recordPath.isEmpty())
        return false;

    const QString folder = QFileInfo(recordPath).absolutePath();
    if (!Platform::makeFolderPath(folder)) {
        qWarning() << "[HZandrelSysInfo::set_install_path] Failed to make the installation path record file directory:" << quoted(folder);
        return false;
    }

    QByteArray record;
    QXmlStreamWriter writer(&record);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeTextElement(QLatin1String(DAInterface::RecordRoot), installPath);
    writer.writeEndDocument();

    // Written beside the record and renamed over it, so that a full disk leaves the old record
    // whole. Only a regular file is replaced: a named pipe there would wait for a reader.
    switch (Platform::saveFileAtomically(recordPath, record)) {
    case Platform::SaveResult::Saved:
        return true;
    case Platform::SaveResult::NotOpened:
        qWarning() << "[HZandrelSysInfo::set_install_path] Failed to open the installation path record file" << quoted(recordPath);
        return false;
    case Platform::SaveResult::NotWritten:
        break;
    }
    qWarning() << "[HZandrelSysInfo::set_install_path] Failed to write the installation path record file" << quoted(recordPath);
    return false;
}

QString HZandrelSysInfo::get_install_path()
{
    const QString recordPath = get_install_path_record_file_path();
    if (recordPath.isEmpty())
        return QString();

    // Only a regular file is read: a named pipe there would wait for a writer for ever.
    QFile file(recordPath);
    // Read as bytes: the parser handles CR LF itself, and dropping every CR byte first (text
    // mode) would shift a UTF-16 file by one byte.
    if (!Platform::openRegularFile(file, QIODevice::ReadOnly)) {
        qWarning() << "[HZandrelSysInfo::get_install_path] Failed to open the installation path record file" << quoted(recordPath);
        return QString();
    }
    QDomDocument document;
    if (!document.setContent(&file, false)) {
        qWarning() << "[HZandrelSysInfo::get_install_path] Failed to parse the installation path record file!";
        return QString();
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(DAInterface::RecordRoot)) {
        qWarning() << "[HZandrelSysInfo::get_install_path] Error installation path record file format!";
        return QString();
    }
    // The folder is recorded with the native separator, by this system and by the Download
    // Manager alike. Only where that separator is "\" does it become "/"; elsewhere "\" is a
    // letter a folder's name may hold, and turning it into "/" would name another folder.
    return QDir::fromNativeSeparators(root.text());
}

bool HZandrelSysInfo::get_system_version(QString &name, QString &number)
{
    const QString installPath = get_install_path();
    if (installPath.isEmpty())
        return false;
    const QString configPath = installPath + QLatin1Char('/') + QLatin1String(DAInterface::SystemFolder)
        + QLatin1Char('/') + QLatin1String(DAInterface::SysConfigFileName);
    if (HDASysConfigReader::get_app_version(configPath, name, number))
        return true;
    qWarning() << "[HZandrelSysInfo::get_system_version] Error get version from the config file" << quoted(configPath);
    return false;
}
