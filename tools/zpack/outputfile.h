// The file a build writes: made under a temporary name beside its final one and renamed into
// place only when complete, so that a failed build leaves nothing behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();

    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size);
    // Bytes written so far.
    qint64 size() const { return m_size; }
    // Overwrites bytes already written, at offset.
    bool rewrite(qint64 offset, const QByteArray &bytes);
    // Sets the mode, closes the file and renames it to its final name.
    bool commit(mode_t mode);

    // The reason of the last failure, in the system's words ("No space left on device").
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what, int error);

    QString m_path;
    QByteArray m_temporary;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_committed = false;
    QString m_error;
};
