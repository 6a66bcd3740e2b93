// A body written to a file as it arrives, so that its size never costs memory; its SHA-256
// can be computed on the way.
#pragma once

#include "bodysink.h"

#include <QByteArray>
#include <QString>

#include <memory>

class FileBodySink : public BodySink
{
public:
    enum class Digest { None, Sha256 };

    // Creates the file afresh and exclusively (mode 0600): a file or link already at the
    // path is neither followed nor reused. Check isOpen().
    FileBodySink(const QString &path, Digest digest);
    // Closes the file when finish() has not; what was written stays.
    ~FileBodySink() override;
    FileBodySink(const FileBodySink &) = delete;
    FileBodySink &operator=(const FileBodySink &) = delete;

    bool isOpen() const;
    QString path() const;

    bool append(const char *bytes, std::size_t length) override;
    quint64 size() const override;
    bool clear() override;
    // False when the disk of the file has less than bytes free.
    bool prepareFor(quint64 bytes) override;
    // The same for any file open on fd: whether its disk has bytes free.
    static bool diskHasRoom(int fd, quint64 bytes);

    // Flushes the file to its disk and closes it. False when a byte could not be written.
    bool finish();
    // The SHA-256 of the bytes held, as 64 lower-case hexadecimal digits; empty without
    // Digest::Sha256. Read once the transfer has ended.
    QString sha256Hex() const;

private:
    struct Sha256;

    const QString m_path;
    int m_fd = -1;
    quint64 m_size = 0;
    // OpenSSL's: Qt's own SHA-256 is several times slower than a fast network.
    std::unique_ptr<Sha256> m_hash;
};
