// The steps of an installation that need root's rights, each performed by whoever holds
// them: Orvisto itself when it runs as root (or the user may write every folder an
// installation writes), else the rights helper it started through pkexec. The pages decide
// what to do and when; only who does it changes.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class RightsHelperClient;

// A program an installation page runs, as its own child or, through the helper, as root.
// finished() comes from the event loop either way.
class ChildProgram : public QObject
{
    Q_OBJECT

public:
    // What the program is: the helper runs only these, and decides their paths itself.
    enum class Kind {
        DownloadManagerSetup,     // the downloaded setup program, no arguments
        DownloadManagerExtension, // the extension tool, "install" and Orvisto's folder
        ProductInstaller,         // Brevanta.exe beside Orvisto, no arguments
        ProductExtension,         // the extension tool, "install"
    };

    ChildProgram();
    ~ChildProgram() override;

    // Starts program with arguments (each handed over as it is) and waits without a time limit
    // until it runs. False when it did not start, or the helper refused it.
    bool start(Kind kind, const QString &program, const QStringList &arguments = {});

    // Ends a program that still runs and reaps it (asked to end, killed after graceMs); its
    // end reaches no slot.
    void stop(int graceMs);

    QString program() const { return m_program; }

signals:
    void finished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_program;
    bool m_remoteRuns = false;
};

class PrivilegedSteps
{
public:
    // The helper that holds the rights; null (the default) when Orvisto performs every step
    // itself. The caller keeps ownership and resets it before the helper goes.
    static void setHelper(RightsHelperClient *helper);
    static RightsHelperClient *helper();

    // Runs an installed Download Manager's cleanup tool ("-u") and waits for it.
    static void runCleanupTool();

    // Writes the Download Manager's folder to the install-path record and creates the folder;
    // false when the folder could not be created.
    static bool recordInstallPath(const QString &managerFolder);

    // Sets the country (first two letters of languageId) at countryPath and the language (its
    // last three) at languagePath of a configuration file, saving it only when both were set.
    // Failures are silent.
    static void storeLanguage(const QString &configFilePath, const QString &countryPath,
                              const QString &languagePath, const QString &languageId);

    // Puts the product-specific configuration Config/<productId>.xml beside the product's
    // configuration in its place, when both are there, through a flushed file and a rename.
    static void putProductConfig(const QString &configFilePath, int productId);

    PrivilegedSteps() = delete;
};
