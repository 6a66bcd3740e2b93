#include "privilegedsteps.h"

#include "dainterface.h"
#include "hdaconfig.h"
#include "hzandrelsysinfo.h"
#include "installsteps.h"
#include "atomicsave.h"
#include "platform.h"
#include "rightshelperclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

RightsHelperClient *rightsHelper = nullptr;

QByteArray requestFor(ChildProgram::Kind kind)
{
    switch (kind) {
    case ChildProgram::Kind::DownloadManagerSetup:
        return RightsProtocol::RunSetup;
    case ChildProgram::Kind::DownloadManagerExtension:
        return RightsProtocol::RunDaExtension;
    case ChildProgram::Kind::ProductInstaller:
        return RightsProtocol::RunBrevanta;
    case ChildProgram::Kind::ProductExtension:
        return RightsProtocol::RunProductExtension;
    }
    return QByteArray();
}

bool answeredDone(const std::optional<RightsProtocol::Message> &answer)
{
    return answer && answer->word == RightsProtocol::Done && answer->fields == QStringList{QStringLiteral("0")};
}

} // namespace

ChildProgram::ChildProgram() = default;

ChildProgram::~ChildProgram()
{
    stop(InstallSteps::StopGraceMs);
}

bool ChildProgram::start(Kind kind, const QString &program, const QStringList &arguments)
{
    m_program = program;
    if (RightsHelperClient *helper = rightsHelper) {
        // The helper takes the program's path only where it must (the downloaded setup, the
        // extension tool of the installation) and checks it; the arguments are its own.
        const QStringList fields = kind == Kind::ProductInstaller ? QStringList() : QStringList{program};
        const std::optional<RightsProtocol::Message> answer = helper->ask(requestFor(kind), fields);
        if (!answer || answer->word != RightsProtocol::Started)
            return false;
        m_remoteRuns = true;
        connect(helper, &RightsHelperClient::programFinished, this,
                [this, helper](int exitCode, QProcess::ExitStatus exitStatus) {
                    helper->disconnect(this);
                    m_remoteRuns = false;
                    emit finished(exitCode, exitStatus);
                });
        return true;
    }
    if (!m_process) {
        m_process = InstallSteps::makeProcess();
        connect(m_process.get(), &QProcess::finished, this, &ChildProgram::finished);
    }
    return InstallSteps::start(*m_process, program, arguments);
}

void ChildProgram::stop(int graceMs)
{
    if (m_remoteRuns) {
        m_remoteRuns = false;
        if (rightsHelper) {
            rightsHelper->disconnect(this);
            rightsHelper->stopProgram();
        }
        return;
    }
    InstallSteps::stop(m_process.get(), graceMs);
}

void PrivilegedSteps::setHelper(RightsHelperClient *helper)
{
    rightsHelper = helper;
}

RightsHelperClient *PrivilegedSteps::helper()
{
    return rightsHelper;
}

void PrivilegedSteps::runCleanupTool()
{
    if (rightsHelper) {
        rightsHelper->ask(RightsProtocol::Cleanup);
        return;
    }
    QString versionName;
    QString versionNumber;
    if (!HZandrelSysInfo::get_system_version(versionName, versionNumber))
        return;
    // The folder comes from the install-path record, so it is passed as the program itself
    // and never re-split from a command string, where a quote in it could add arguments.
    const QString program = HZandrelSysInfo::get_install_path() + QLatin1Char('/')
        + QLatin1String(DAInterface::SystemFolder) + QLatin1Char('/')
        + QLatin1String(DAInterface::CleanupToolName);
    QProcess::execute(program, QStringList(QString::fromLatin1(DAInterface::CleanupArguments).trimmed()));
}

bool PrivilegedSteps::recordInstallPath(const QString &managerFolder)
{
    if (rightsHelper)
        return answeredDone(rightsHelper->ask(RightsProtocol::SaveRecord, {managerFolder}));
    // A record that cannot be written has been logged; the next page stops on it.
    HZandrelSysInfo::set_install_path(managerFolder);
    return Platform::makeFolderPath(managerFolder);
}

void PrivilegedSteps::storeLanguage(const QString &configFilePath, const QString &countryPath,
                                    const QString &languagePath, const QString &languageId)
{
    if (rightsHelper) {
        const QByteArray request = countryPath == QLatin1String("Country") ? RightsProtocol::StoreProductLanguage
                                                                           : RightsProtocol::StoreDaLanguage;
        rightsHelper->ask(request, {configFilePath, countryPath, languagePath, languageId});
        return;
    }
    HDAConfig config(configFilePath);
    if (!config.is_valid())
        return;
    if (config.set_value(countryPath, languageId.left(2)) && config.set_value(languagePath, languageId.right(3)))
        config.save();
}

void PrivilegedSteps::putProductConfig(const QString &configFilePath, int productId)
{
    if (rightsHelper) {
        rightsHelper->ask(RightsProtocol::PutProductConfig, {configFilePath, QString::number(productId)});
        return;
    }
    const QString sourcePath = configFilePath.left(configFilePath.lastIndexOf(QLatin1Char('/')))
        + QLatin1String("/Config/") + QString::number(productId) + QLatin1String(".xml");
    // Only a configuration that is there gets replaced.
    if (!QFile::exists(sourcePath) || !QFile::exists(configFilePath))
        return;
    // The product-specific copy replaces the file, language values included. It is written
    // beside the file, flushed and then renamed over it, so a copy that fails halfway (a full
    // disk) leaves the product's configuration as it was instead of deleting it; the file
    // keeps its mode and its owner, as every other file this system rewrites.
    QFile source(sourcePath);
    if (!Platform::openRegularFile(source, QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (bytes.size() != source.size())
        return;
    Platform::saveFileAtomically(configFilePath, bytes);
}
