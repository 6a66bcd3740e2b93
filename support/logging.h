// Brevanta's log file: every message of the process, time-stamped, in a file of the
// temporary folder.
#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

// Makes log_file_handler the process's message handler, writing to fileName in the
// temporary folder. Deletes an old file of that name first, so each run starts afresh.
// A second call switches the file without stacking handlers. With no usable temporary
// folder the lines go to standard error.
void install_log_file(const QString &fileName);

// Appends "hh:mm:ss", the level tag, the message and one blank (every streamed item is
// followed by one blank, the last one included) and a line end to the log file. A file that
// cannot be opened drops the message; a fatal message aborts after it is written.
void log_file_handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// A text argument of a log line: in double quotes and exactly as it is. The debug stream
// would escape quotes and backslashes inside a quoted string, which paths and command
// lines carry; the log has always shown them as they are.
struct LogQuoted
{
    QString text;
};

inline LogQuoted quoted(const QString &text)
{
    return LogQuoted{text};
}

inline QDebug operator<<(QDebug debug, const LogQuoted &argument)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << QLatin1Char('"') + argument.text + QLatin1Char('"');
    return debug;
}
