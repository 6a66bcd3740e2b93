// The package as Brevanta and Orvisto's version check read it: a read-only window on the package file that starts at the
// header's marker and ends with the file, read in large chunks, so that a package of any size
// costs the same small amount of memory. The window is not a file device of its own: lines
// that name a stream's file name none here, as when the package was read into memory.
#pragma once

#include <QIODevice>
#include <QtGlobal>

#include <memory>

class QFileDevice;

class PackageSource : public QIODevice
{
    Q_OBJECT

public:
    // The size of one read from the file: the marker search and small reads go by it.
    static constexpr qint64 ChunkSize = qint64(1) << 20;

    // The outcome of looking for the marker in a file.
    enum class MarkerSearch { Found, NotFound, ReadFailed };

    // Looks for the first occurrence of marker in file, from its first byte to its size, in
    // chunks; an occurrence split across two chunks counts. offset receives where it starts.
    // ReadFailed when the file ends or fails before its size was read through.
    static MarkerSearch find_marker(QFileDevice &file, const QByteArray &marker, qint64 &offset);

    // A window on file from start to the file's current size; file must stay open and outlive
    // this object. Open it read-only before use.
    PackageSource(QFileDevice &file, qint64 start, QObject *parent = nullptr);
    ~PackageSource() override;

    bool open(OpenMode mode) override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    qint64 readAt(char *data, qint64 count, qint64 position) const;

    QFileDevice &m_file;
    const qint64 m_start;
    qint64 m_size = 0;
    // Small reads (a header field, a checksum block) are served from one chunk read ahead.
    std::unique_ptr<char[]> m_chunk;
    qint64 m_chunkStart = 0;
    qint64 m_chunkLength = 0;
};
