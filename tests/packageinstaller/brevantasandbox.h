// A throw-away machine for one Brevanta run: a temporary folder, common application data with
// the Download Manager's install-path record, the Download Manager's folder, and a program
// folder holding a copy of Brevanta.exe under a chosen name with its package beside it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BrevantaSandbox
{
public:
    BrevantaSandbox();

    bool isValid() const { return m_valid; }

    QString root() const { return m_root.path(); }
    QString tempDir() const { return root() + QLatin1String("/tmp"); }
    QString appDataDir() const { return root() + QLatin1String("/appdata"); }
    QString programDir() const { return root() + QLatin1String("/program"); }
    QString downloadManagerDir() const { return root() + QLatin1String("/DA"); }
    QString recordPath() const;
    QString autoExecRecordPath() const { return root() + QLatin1String("/autoexec-record.txt"); }

    // Points the install-path record at folder (the Download Manager's folder by default).
    bool writeInstallRecord(const QString &folder = QString()) const;
    // Writes a product configuration with the version item below the Download Manager's folder.
    bool writeProductConfig(const QString &relativePath, const QString &name, const QString &number) const;
    // Copies Brevanta.exe into the program folder under fileName.
    bool installProgram(const QString &fileName, const QByteArray &appended = QByteArray()) const;
    bool writeDataFile(const QByteArray &package) const;
    // The usual start: Brevanta.exe with package beside it, and the install-path record.
    bool prepareInstallation(const QByteArray &package) const;

    // The environment a run gets: the sandbox's folders, then extra.
    QProcessEnvironment environment(const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // Starts the program copy in process without waiting.
    void start(QProcess &process, const QString &fileName,
               const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // Runs the program copy and returns its exit code (-1 when it did not end normally).
    // standardError, when given, receives what the program wrote there.
    int run(const QString &fileName, const QProcessEnvironment &extra = QProcessEnvironment(),
            QByteArray *standardError = nullptr) const;

    // The log lines without their time stamps, each "Level: message " as written.
    QStringList logMessages() const;
    bool logHas(const QString &level, const QString &message) const;
    int logCount(const QString &level, const QString &message) const;
    // The whole log, for failure messages.
    QString logText() const;

    // Entries of the temporary folder, log file left out.
    QStringList tempEntries() const;

private:
    QTemporaryDir m_root;
    bool m_valid = false;
};
