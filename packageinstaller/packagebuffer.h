// The whole package file in memory, for the life of the run. Packages run to hundreds of
// megabytes; the buffer is a private mapping that asks the kernel for huge pages, since
// faulting in a fresh buffer 4 KiB at a time costs more than reading the file itself.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

class PackageBuffer
{
public:
    PackageBuffer() = default;
    ~PackageBuffer();
    PackageBuffer(const PackageBuffer &) = delete;
    PackageBuffer &operator=(const PackageBuffer &) = delete;

    // Reads size bytes from device. False when the memory cannot be had or fewer bytes
    // arrive; bytes() then holds what did arrive.
    bool readFrom(QIODevice &device, qint64 size);

    // A view of the bytes read, valid while this object lives; no copy.
    const QByteArray &bytes() const { return m_view; }
    // Drops the first count bytes from the view.
    void dropFront(qsizetype count);

private:
    void release();

    char *m_data = nullptr;
    size_t m_mappedSize = 0;
    QByteArray m_view;
};
