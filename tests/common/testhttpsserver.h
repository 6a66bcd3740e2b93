// A private nginx on 127.0.0.1 for the download tests, run through
// tools/testserver/testserver.sh (its head lists the locations served). The server lives in
// a QTemporaryDir and ends with this object, also when a test fails.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

#ifndef ZANDREL_TESTSERVER_SCRIPT
#error "ZANDREL_TESTSERVER_SCRIPT must name tools/testserver/testserver.sh"
#endif

class TestHttpsServer
{
public:
    // Serves the fixture locations and, below them, the files of serveRoot (default: the
    // server's own www folder, see wwwPath). Waits until the server answers.
    explicit TestHttpsServer(const QString &serveRoot = QString())
    {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The script ends the server when this process ends without stopping it.
        environment.insert(QStringLiteral("TESTSERVER_WATCH_PID"),
                           QString::number(QCoreApplication::applicationPid()));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral(ZANDREL_TESTSERVER_SCRIPT), QStringLiteral("run"), m_dir.path()};
        if (!serveRoot.isEmpty())
            arguments << serveRoot;
        m_process.start(QStringLiteral("bash"), arguments);
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("bash did not start");
            return;
        }
        const QDeadlineTimer deadline(60000);
        while (!QFileInfo::exists(file(QStringLiteral("ready")))) {
            if (m_process.waitForFinished(100) || deadline.hasExpired()) {
                m_error = QStringLiteral("the test server did not start: ")
                        + QString::fromLocal8Bit(m_process.readAll());
                stop();
                return;
            }
        }
        m_httpsPort = readNumber(QStringLiteral("https_port"));
        m_untrustedPort = readNumber(QStringLiteral("untrusted_port"));
        m_httpPort = readNumber(QStringLiteral("http_port"));
        m_silentPort = readNumber(QStringLiteral("silent_port"));
        m_running = m_httpsPort > 0 && m_untrustedPort > 0 && m_httpPort > 0 && m_silentPort > 0;
        if (!m_running)
            m_error = QStringLiteral("the test server wrote no ports");
    }

    ~TestHttpsServer() { stop(); }

    TestHttpsServer(const TestHttpsServer &) = delete;
    TestHttpsServer &operator=(const TestHttpsServer &) = delete;

    bool isRunning() const { return m_running; }
    QString errorText() const { return m_error; }

    int httpsPort() const { return m_httpsPort; }
    int untrustedPort() const { return m_untrustedPort; }
    int httpPort() const { return m_httpPort; }
    // Takes connections and never answers, neither TLS nor HTTP.
    int silentPort() const { return m_silentPort; }

    // path starts with "/".
    QString httpsUrl(const QString &path) const { return url(QStringLiteral("https"), m_httpsPort, path); }
    QString untrustedUrl(const QString &path) const { return url(QStringLiteral("https"), m_untrustedPort, path); }
    QString httpUrl(const QString &path) const { return url(QStringLiteral("http"), m_httpPort, path); }

    // The test authority that signed the HTTPS port's certificate, and the second one that
    // signed the untrusted port's.
    QString caFile() const { return file(QStringLiteral("ca.crt")); }
    QString otherCaFile() const { return file(QStringLiteral("other-ca.crt")); }

    // A file of the server's own www folder: "ok.bin", "slow/progress.bin", ...
    QString wwwPath(const QString &name) const { return file(QStringLiteral("www/") + name); }

    // A host name that the resolver refuses at once, so that no query leaves the machine: a
    // name may hold at most 253 characters. Qt and libcurl both take it as a valid address.
    static QString unresolvableHost()
    {
        QString name;
        for (int label = 0; label < 5; ++label)
            name += QString(60, QLatin1Char('a')) + QLatin1Char('.');
        return name + QStringLiteral("invalid");
    }

    // The access log, one line a request: port "request line" status body-bytes.
    QStringList accessLog() const
    {
        QFile log(file(QStringLiteral("access.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The requests the server answered after the access log held logLines lines, as
    // "GET /path HTTP/1.1 302", up to a marker request sent now. The server answers one
    // request after the other, so every request of a transfer that has ended comes first.
    QStringList requestsSince(qsizetype logLines) const
    {
        const QString marker = QStringLiteral("/ok.bin?marker=%1").arg(++m_markers);
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("10"),
                                            QStringLiteral("-o"), QStringLiteral("/dev/null"), httpUrl(marker)});
        if (!curl.waitForFinished(15000) || curl.exitCode() != 0)
            return {QStringLiteral("marker request failed")};
        QStringList lines;
        const QDeadlineTimer deadline(10000);
        do {
            lines = accessLog().mid(logLines);
            if (!lines.isEmpty() && lines.last().contains(marker)) {
                lines.removeLast();
                for (QString &line : lines) {
                    const QString request = line.section(QLatin1Char('"'), 1, 1);
                    const QString status = line.section(QLatin1Char('"'), 2).trimmed().section(QLatin1Char(' '), 0, 0);
                    line = request + QLatin1Char(' ') + status;
                }
                return lines;
            }
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return {QStringLiteral("marker not logged")};
    }

    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    static QString url(const QString &scheme, int port, const QString &path)
    {
        return scheme + QStringLiteral("://127.0.0.1:") + QString::number(port) + path;
    }

    int readNumber(const QString &name) const
    {
        QFile number(file(name));
        return number.open(QIODevice::ReadOnly) ? number.readAll().trimmed().toInt() : 0;
    }

    void stop()
    {
        m_running = false;
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (m_process.waitForFinished(15000))
            return;
        // The script did not end nginx in time: end both.
        QFile pid(file(QStringLiteral("nginx.pid")));
        if (pid.open(QIODevice::ReadOnly)) {
            const pid_t nginx = pid_t(pid.readAll().trimmed().toInt());
            if (nginx > 0)
                ::kill(nginx, SIGKILL);
        }
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_running = false;
    QString m_error;
    int m_httpsPort = 0;
    int m_untrustedPort = 0;
    int m_httpPort = 0;
    int m_silentPort = 0;
    mutable int m_markers = 0;
};
