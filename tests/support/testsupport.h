// Helpers shared by the support library's tests.
#pragma once

#include "testfiles.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

using TestFiles::makeFifo;
using TestFiles::readFile;
using TestFiles::writeFile;

// While it lives, no file of this process may grow past bytes: a write beyond fails as on
// a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Copies the probe into folder (where a test lays Common.cfg or Orvisto.cfg beside it),
// runs it with the arguments and the extra environment, and returns what it printed.
struct ProbeResult
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

inline ProbeResult runProbe(const QString &folder, const QStringList &arguments,
                            const QProcessEnvironment &environment)
{
    ProbeResult result;
    const QString probe = folder + QStringLiteral("/support_probe");
    if (!QFile::exists(probe) && !QFile::copy(QStringLiteral(SUPPORT_PROBE), probe))
        return result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(probe, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.exitStatus = process.exitStatus();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace TestSupport
