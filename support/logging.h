// Brevanta's log file: every message of the process, time-stamped, in a file of the
// temporary folder.
#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

// Makes log_file_handler the process's message handler, writing to fileName in the
// temporary folder. Whatever lies at that name is removed first, so each run starts afresh,
// and the file is then created anew, exclusively and privately (mode 0600), and kept open
// for the rest of the run: nothing someone else planted or still holds there receives a
// line. A second call switches the file without stacking handlers. With no usable temporary
// folder the lines go to standard error. When the file cannot be made at its name (another
// user's file or folder stays there), the log goes to a fresh private file beside it
// (mode 0600, the name and "." and six random characters), or else to standard error; a
// warning on standard error names where:
//   [install_log_file] Cannot start the log file "<path>"; writing the log to "<other path>"
void install_log_file(const QString &fileName);

// Orvisto's log file: every message of the process is written to the file at path (its
// folder made private, mode 0700, when missing; the file started afresh as install_log_file
// starts its own, mode 0600) in the layout of log_file_handler, and then handed on to the
// handler that was in place, so standard error keeps its lines. False when the file could not
// be made; the messages then only go on as before.
bool install_log_copy(const QString &path);

// Writes "hh:mm:ss", the level tag, the message (control characters escaped, see
// log_safe_text) and one blank (every streamed item is followed by one blank, the last one
// included) and a line end to the log file, one write per line, so each line has reached
// the file when the call returns (debug lines inside a LogBatch excepted). A fatal message
// aborts after it is written.
void log_file_handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// While an object of this class lives, log_file_handler holds debug lines back and writes
// them together: with the next line of any other level (a warning is in the file, after
// every line before it, when its call returns), whenever 64 KiB are waiting, when the last
// batch ends and at the process's normal exit. A walk that logs two lines for each of a
// million entries then costs a few hundred writes instead of two million. Only a kill or a
// crash inside a batch loses the debug lines since the last write; the file never holds a
// line out of order or in part. Batches nest.
class LogBatch
{
public:
    LogBatch();
    ~LogBatch();
    LogBatch(const LogBatch &) = delete;
    LogBatch &operator=(const LogBatch &) = delete;
};

// text with every control character but the tab shown as an escape: "\n" and "\r" by name,
// the others as "\x" and two hex digits ("\x1b"). Everything else, a tab and a backslash
// included, stays as it is. A name from a package can then neither start a line of its own in the log nor send
// a terminal escape sequence to whoever reads it.
QString log_safe_text(const QString &text);

// A text argument of a log line: in double quotes and otherwise as it is, but for its
// control characters (log_safe_text). The debug stream would escape quotes and backslashes
// inside a quoted string, which paths and command lines carry; the log has always shown them
// as they are.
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
    debug.noquote() << QLatin1Char('"') + log_safe_text(argument.text) + QLatin1Char('"');
    return debug;
}
