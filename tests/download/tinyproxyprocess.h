// Debian's tinyproxy as a child of a test: a web proxy on 127.0.0.1 with its configuration and
// log in a folder of its own, optionally asking for a user and password. It ends with this
// object, also when a test fails.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

class TinyproxyProcess
{
public:
    // user empty: no credentials asked for.
    explicit TinyproxyProcess(const QString &user = QString(), const QString &password = QString())
    {
        // A free port is picked, then handed over; another process may take it in between,
        // so a few are tried.
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return;
            const int port = probe.serverPort();
            probe.close();
            if (!writeConfig(port, user, password))
                return;
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(QStringLiteral("tinyproxy"),
                            {QStringLiteral("-d"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("tinyproxy.conf"))});
            if (!m_process.waitForStarted(10000))
                return;
            const QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
                QTcpSocket probeClient;
                probeClient.connectToHost(QHostAddress::LocalHost, quint16(port));
                if (probeClient.waitForConnected(200)) {
                    m_port = port;
                    break;
                }
                m_process.waitForFinished(100);
            }
            if (m_port == 0)
                stop();
        }
    }

    // credentials: "user:password" as a test's data row gives them, empty for none.
    static TinyproxyProcess withCredentials(const QString &credentials)
    {
        return TinyproxyProcess(credentials.section(QLatin1Char(':'), 0, 0), credentials.section(QLatin1Char(':'), 1));
    }

    ~TinyproxyProcess() { stop(); }

    TinyproxyProcess(const TinyproxyProcess &) = delete;
    TinyproxyProcess &operator=(const TinyproxyProcess &) = delete;

    int port() const { return m_port; }
    // "http://[user:password@]127.0.0.1:port"
    QString url(const QString &credentials = QString()) const
    {
        const QString user = credentials.isEmpty() ? QString() : credentials + QLatin1Char('@');
        return QStringLiteral("http://") + user + QStringLiteral("127.0.0.1:") + QString::number(m_port);
    }

    // A data row's proxy settings ("https_proxy={proxy}") with this proxy filled in: {proxy}
    // its address, {host} "127.0.0.1:port", {port} the port alone.
    QStringList fillIn(QStringList settings) const
    {
        return settings.replaceInStrings(QLatin1String("{proxy}"), url())
            .replaceInStrings(QLatin1String("{host}"), QStringLiteral("127.0.0.1:%1").arg(m_port))
            .replaceInStrings(QLatin1String("{port}"), QString::number(m_port));
    }

    // The requests the proxy took, as their request lines: "CONNECT 127.0.0.1:443 HTTP/1.1".
    QStringList requests() const
    {
        QFile log(m_dir.filePath(QStringLiteral("tinyproxy.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        const QStringList all = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : all) {
            const qsizetype at = line.indexOf(QLatin1String("): "));
            if (line.contains(QLatin1String("Request (file descriptor")) && at >= 0)
                lines << line.mid(at + 3).trimmed();
        }
        return lines;
    }

private:
    bool writeConfig(int port, const QString &user, const QString &password)
    {
        QFile config(m_dir.filePath(QStringLiteral("tinyproxy.conf")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QStringList lines{QStringLiteral("Port %1").arg(port),
                          QStringLiteral("Listen 127.0.0.1"),
                          QStringLiteral("Timeout 60"),
                          QStringLiteral("LogFile \"%1\"").arg(m_dir.filePath(QStringLiteral("tinyproxy.log"))),
                          QStringLiteral("LogLevel Connect"),
                          QStringLiteral("PidFile \"%1\"").arg(m_dir.filePath(QStringLiteral("tinyproxy.pid"))),
                          QStringLiteral("MaxClients 20"),
                          QStringLiteral("Allow 127.0.0.1"),
                          QStringLiteral("DisableViaHeader Yes")};
        if (!user.isEmpty())
            lines << QStringLiteral("BasicAuth %1 %2").arg(user, password);
        return config.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) > 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
