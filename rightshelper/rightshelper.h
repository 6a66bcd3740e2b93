// The rights helper's one session: the steps of an installation that need root's rights,
// taken on request of Orvisto (which runs as the user) over the helper's standard input and
// output. It holds the machine-wide single-instance lock for the session, decides every
// program and folder itself (the record and the Download Manager's folder from the system's
// places), runs only programs no other user can change, and ends when its channel closes.
#pragma once

#include "rightsprotocol.h"
#include "singleinstancelock.h"

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <sys/types.h>

class RightsHelper : public QObject
{
    Q_OBJECT

public:
    // holder: the user who was given the rights (pkexec's PKEXEC_UID), whose files count as
    // trusted besides root's.
    explicit RightsHelper(uid_t holder, QObject *parent = nullptr);
    ~RightsHelper() override;

    // Takes the lock, makes the helper's private folder and says READY (or BUSY). False when
    // the session cannot begin; the caller ends with the returned exit code.
    bool begin(int *exitCode);

    // Sends one message to Orvisto. Log lines reach Orvisto through here too.
    static void send(const QByteArray &word, const QStringList &fields = {});

private:
    void onInput();
    void handle(const RightsProtocol::Message &message);
    void refuse(const QString &why);
    void end();

    void runCleanup();
    bool saveRecord(const QString &folder);
    void runSetup(const QString &path);
    void runExtension(const QString &path, const QStringList &arguments);
    void runBrevanta();
    bool storeLanguage(bool downloadManager, const QStringList &fields);
    bool putProductConfig(const QString &configFile, const QString &productId);
    void stopChild();

    bool startChild(const QString &program, const QStringList &arguments);
    void onChildOutput();
    void onChildFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void forwardChildLog();
    void removeSetupCopy();

    QString managerFolder() const;
    QString configInsideManagerFolder(const QString &path) const;
    QString trustedProgram(const QString &path) const;

    const uid_t m_holder;
    SingleInstanceLock m_lock;
    QSocketNotifier m_input;
    QByteArray m_buffer;
    std::unique_ptr<QProcess> m_child;
    QByteArray m_childOutput;
    QTimer m_killTimer;
    // The helper's own folder (mode 0700): the copied setup program and the children's
    // temporary folder live in it.
    QString m_privateFolder;
    QString m_setupCopy;
    bool m_ending = false;
};
