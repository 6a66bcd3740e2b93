// Brevanta's log file: every message of the process, time-stamped, in a file of the
// temporary folder.
#pragma once

#include <QString>
#include <QtGlobal>

// Makes log_file_handler the process's message handler, writing to fileName in the
// temporary folder. Deletes an old file of that name first, so each run starts afresh.
// A second call switches the file without stacking handlers.
void install_log_file(const QString &fileName);

// Appends "hh:mm:ss", the level tag, the message and one blank (every streamed item is
// followed by one blank, the last one included) and a line end to the log file. A file that
// cannot be opened drops the message; a fatal message aborts after it is written.
void log_file_handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
