// The cutproxy program (cutproxy.cpp) as a child of a test: a flaky network in front of a
// port on 127.0.0.1. It ends with this object, also when a test fails.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#ifndef CUT_PROXY_PATH
#error "CUT_PROXY_PATH must name the cutproxy program"
#endif

class CutProxyProcess
{
public:
    // cuts: for the first connections in turn, the answer bytes passed on before the
    // connection is cut, "sN" for N bytes after which it stalls, open and silent ("-" for
    // none); later connections pass untouched.
    CutProxyProcess(int targetPort, const QStringList &cuts)
    {
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_process.start(QStringLiteral(CUT_PROXY_PATH),
                        QStringList{QString::number(targetPort), portFile} + cuts);
        const QDeadlineTimer deadline(30000);
        while (m_port == 0 && !deadline.hasExpired()) {
            if (m_process.waitForFinished(50))
                return;
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly))
                m_port = file.readAll().trimmed().toInt();
        }
    }

    ~CutProxyProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    CutProxyProcess(const CutProxyProcess &) = delete;
    CutProxyProcess &operator=(const CutProxyProcess &) = delete;

    int port() const { return m_port; }
    QString url(const QString &scheme, const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

    // What the proxy told so far: "connection K" and "cut K after N bytes" lines.
    QStringList events()
    {
        m_output += m_process.readAllStandardOutput();
        return QString::fromLatin1(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int connections() { return int(events().filter(QStringLiteral("connection ")).size()); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
};
