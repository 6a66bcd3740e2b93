// Collects the warnings logged on any thread while it lives, for tests that compare them.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <mutex>

// Qt's message handler is a plain function with no object argument, so a static pointer leads it
// to the living capture. One static mutex guards that pointer and the list, since messages can
// arrive on any thread while a test reads.
class WarningCapture
{
public:
    WarningCapture()
        : m_previous(qInstallMessageHandler(capture))
    {
        const std::lock_guard<std::mutex> lock(mutex());
        current() = this;
    }
    ~WarningCapture()
    {
        // A thread already inside capture() may still be waiting for the mutex; once the pointer
        // is cleared it finds null and drops its message instead of touching a destroyed object.
        qInstallMessageHandler(m_previous);
        const std::lock_guard<std::mutex> lock(mutex());
        current() = nullptr;
    }
    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    QStringList warnings() const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        return m_warnings;
    }

    // How many warnings start with start.
    int count(const QString &start) const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        return int(std::count_if(m_warnings.cbegin(), m_warnings.cend(),
                                 [&](const QString &line) { return line.startsWith(start); }));
    }

    // Takes no lock itself: warnings() does, and the mutex is not recursive.
    QString text() const { return warnings().join(QLatin1Char('\n')); }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static WarningCapture *&current()
    {
        static WarningCapture *capture = nullptr;
        return capture;
    }
    static void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        const std::lock_guard<std::mutex> lock(mutex());
        // Other message types are swallowed, not passed on to m_previous.
        if (type == QtWarningMsg && current())
            current()->m_warnings.append(message);
    }

    QStringList m_warnings;
    QtMessageHandler m_previous;
};
