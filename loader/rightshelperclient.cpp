#include "rightshelperclient.h"

#include "logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStandardPaths>

namespace {

const QLatin1String HelperName("OrvistoHelper.exe");
// pkexec's own codes: the prompt was dismissed, or polkit refused (also without an agent).
constexpr int PromptDismissed = 126;
constexpr int NotAuthorized = 127;
// How long the helper gets to stop the program it runs (30 s, then a kill) and end.
constexpr int HelperEndMs = 70000;

} // namespace

RightsHelperClient::RightsHelperClient(QObject *parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &RightsHelperClient::readLines);
    connect(&m_process, &QProcess::finished, this, [this] {
        readLines();
        breakChannel(QStringLiteral("the helper has ended"));
    });
}

RightsHelperClient::~RightsHelperClient()
{
    m_process.disconnect(this);
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write(RightsProtocol::encode(RightsProtocol::Quit));
    m_process.closeWriteChannel();
    // The helper runs as root: the user cannot end it, only close its channel.
    if (!m_process.waitForFinished(HelperEndMs))
        qWarning() << "[RightsHelperClient] The rights helper did not end within" << HelperEndMs << "ms";
}

QString RightsHelperClient::helperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + HelperName;
}

RightsHelperClient::StartResult RightsHelperClient::start(QString *why)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        *why = QStringLiteral("pkexec is not installed");
        return StartResult::NoRights;
    }
    // Everyone can read pkexec's command line and pkexec logs it: fixed words only. Its
    // environment holds nothing of the user's; pkexec clears it for the helper anyway.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    m_process.setProcessEnvironment(environment);
    // Without a graphical polkit agent pkexec would ask on a terminal nobody looks at.
    m_process.start(pkexec, {QStringLiteral("--disable-internal-agent"), helperPath()});
    if (!m_process.waitForStarted(-1)) {
        *why = QStringLiteral("pkexec could not be started");
        return StartResult::NoRights;
    }
    // The user answers the prompt meanwhile: no time limit.
    while (m_answers.isEmpty() && waitForMore()) {
    }
    if (!m_answers.isEmpty()) {
        const RightsProtocol::Message answer = m_answers.takeFirst();
        if (answer.word == RightsProtocol::Ready && answer.fields.isEmpty())
            return StartResult::Ready;
        if (answer.word == RightsProtocol::Busy && answer.fields.isEmpty()) {
            m_process.waitForFinished(HelperEndMs);
            return StartResult::Busy;
        }
        breakChannel(QStringLiteral("the helper's first answer is no answer to start with"));
    }
    m_process.waitForFinished(HelperEndMs);
    const int code = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    if (code == PromptDismissed)
        *why = QStringLiteral("the prompt was dismissed (pkexec ended with 126)");
    else if (code == NotAuthorized)
        *why = QStringLiteral("polkit refused the rights (pkexec ended with 127)");
    else
        *why = QStringLiteral("the rights helper ended with %1").arg(code);
    return StartResult::NoRights;
}

bool RightsHelperClient::isConnected() const
{
    return !m_broken && m_process.state() == QProcess::Running;
}

// Waits for more of the helper's output and takes its lines; false when no more can come.
// The lines are read here and not through the readyRead signal, which Qt does not emit again
// while a slot connected to it runs (a page may ask from the slot a program's end reached).
bool RightsHelperClient::waitForMore()
{
    if (m_broken)
        return false;
    const bool more = m_process.waitForReadyRead(-1);
    readLines();
    return more || m_process.bytesAvailable() > 0;
}

std::optional<RightsProtocol::Message> RightsHelperClient::ask(const QByteArray &word, const QStringList &fields)
{
    const QByteArray line = RightsProtocol::encode(word, fields);
    if (!isConnected() || line.isEmpty()) {
        qWarning() << "[RightsHelperClient::ask] The rights helper cannot take the request" << word.constData();
        return std::nullopt;
    }
    m_process.write(line);
    while (m_answers.isEmpty() && waitForMore()) {
    }
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

void RightsHelperClient::stopProgram()
{
    if (!m_programRuns || !isConnected())
        return;
    m_stopping = true;
    m_process.write(RightsProtocol::encode(RightsProtocol::Stop));
    while (m_programRuns && waitForMore()) {
    }
    m_stopping = false;
}

void RightsHelperClient::readLines()
{
    m_buffer += m_process.readAllStandardOutput();
    bool overlong = false;
    const QList<QByteArray> lines = RightsProtocol::takeLines(m_buffer, &overlong);
    for (const QByteArray &line : lines)
        handleLine(line);
    if (overlong)
        breakChannel(QStringLiteral("an answer beyond the length limit"));
}

void RightsHelperClient::handleLine(const QByteArray &line)
{
    if (m_broken)
        return;
    using namespace RightsProtocol;
    const std::optional<Message> message = decode(line);
    if (!message) {
        breakChannel(QStringLiteral("a malformed answer"));
        return;
    }
    if (message->word == Log && message->fields.size() == 2) {
        // The helper's log lines become lines of the wizard's log.
        if (message->fields[0] == QLatin1String("W"))
            qWarning().noquote() << log_safe_text(message->fields[1]);
        else
            qDebug().noquote() << log_safe_text(message->fields[1]);
        return;
    }
    if (message->word == Finished && message->fields.size() == 2 && m_programRuns) {
        bool codeOk = false;
        bool statusOk = false;
        const int code = message->fields[0].toInt(&codeOk);
        const int status = message->fields[1].toInt(&statusOk);
        m_programRuns = false;
        if (!codeOk || !statusOk || (status != QProcess::NormalExit && status != QProcess::CrashExit)) {
            breakChannel(QStringLiteral("a malformed end of a program"));
            return;
        }
        if (!m_stopping) {
            // From the event loop: the page may ask for its next step from its slot.
            QMetaObject::invokeMethod(this, [this, code, status] {
                emit programFinished(code, QProcess::ExitStatus(status));
            }, Qt::QueuedConnection);
        }
        return;
    }
    const bool answer = message->word == Ready || message->word == Busy || message->word == Done
        || message->word == Started || message->word == NotStarted;
    if (!answer) {
        breakChannel(QStringLiteral("an unexpected answer: ") + QString::fromLatin1(message->word));
        return;
    }
    // A program that ends at once sends its end in the same read as its start.
    if (message->word == Started)
        m_programRuns = true;
    m_answers << *message;
}

void RightsHelperClient::breakChannel(const QString &why)
{
    if (m_broken)
        return;
    m_broken = true;
    if (m_process.state() != QProcess::NotRunning || !why.startsWith(QLatin1String("the helper has ended")))
        qWarning().noquote() << "[RightsHelperClient] The channel to the rights helper is closed:" << why;
    m_process.closeWriteChannel();
    // A program the helper ran ends for the page with the helper.
    if (m_programRuns && !m_stopping) {
        QMetaObject::invokeMethod(this, [this] { emit programFinished(-1, QProcess::CrashExit); },
                                  Qt::QueuedConnection);
    }
    m_programRuns = false;
}
