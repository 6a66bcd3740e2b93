// Inflates the payload of a package and drops the bytes, so that only inflating is timed:
//   inflate_bench parallel|today|zlib PACKAGE   prints the inflated size and the seconds taken
//   inflate_bench rewrite PACKAGE OUT           writes PACKAGE with its payload as one zlib
//                                               stream, as a writer without standalone blocks makes it
//   inflate_bench rewrite-sync PACKAGE OUT      the same with a sync flush (no full flush) after
//                                               every 512 KiB, as a streaming writer makes it
// "parallel" is ParallelInflater on every core, "today" the package reader's single-stream
// uncompression (CompressHelper), "zlib" one plain zlib inflate.
#include "compresshelper.h"
#include "filechecksumhelper.h"
#include "packageinfo.h"
#include "packagestream.h"
#include "packagewriter.h"
#include "parallelinflater.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace {

// Takes whatever is written and keeps nothing.
class NullDevice : public QIODevice
{
protected:
    // The sink has nothing to give back, so reads fail.
    qint64 readData(char *, qint64) override { return -1; }
    // Claiming the full size makes each write look complete; a smaller count would look like a
    // short write to the stream on top and fail it.
    qint64 writeData(const char *, qint64 size) override { return size; }
};

// Positions file at the payload; false when there is no package.
bool findPayload(QFile &file, PackageInfo &info)
{
    const QByteArray marker = package_marker();
    QByteArray window;
    // File offset of the first byte in window, so that base + at is the marker's position in the
    // file.
    qint64 base = 0;
    for (;;) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            return false;
        window += piece;
        const qsizetype at = window.indexOf(marker);
        if (at >= 0) {
            // The search has read past the marker, so the file goes back to it and the header is
            // parsed from there. That leaves the file position at the payload, where the functions
            // below start reading.
            file.seek(base + at);
            QDataStream in(&file);
            read_package_info(in, info);
            return in.status() == QDataStream::Ok;
        }
        // The last three bytes stay in the window so that a marker of four bytes split between two
        // reads is still found. After a first full read of 1048576 bytes, base becomes 1048573,
        // the offset of the first byte kept.
        base += window.size() - 3;
        window = window.right(3);
    }
}

qint64 inflateParallel(QFile &file, qint64 count)
{
    ParallelInflater inflater(&file, count);
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    qint64 total = 0;
    qint64 n = 0;
    // A positive count is data, zero is the end and a negative count is an error, which is told
    // apart after the loop.
    while ((n = inflater.read(buffer.get(), 1 << 20)) > 0)
        total += n;
    if (n < 0)
        std::fprintf(stderr, "inflate_bench: %s\n", qPrintable(inflater.errorString()));
    else
        std::fprintf(stderr, "inflate_bench: %lld blocks in parallel, %lld bytes as a single stream\n",
                     static_cast<long long>(inflater.parallelBlocks()),
                     static_cast<long long>(inflater.singleStreamBytes()));
    return n < 0 ? -1 : total;
}

qint64 inflateToday(QFile &file, qint64 count)
{
    NullDevice sink;
    // QIODevice refuses writes until it is open, even for a sink that stores nothing.
    sink.open(QIODevice::WriteOnly);
    QDataStream out(&sink);
    QDataStream in(&file);
    return CompressHelper::uncompress(out, in, count) ? count : -1;
}

// One zlib stream through a plain inflate, and each inflated chunk through sink.
template<typename Sink>
qint64 inflateZlib(QFile &file, qint64 count, Sink sink)
{
    std::unique_ptr<char[]> input(new char[1 << 18]);
    std::unique_ptr<char[]> output(new char[1 << 20]);
    // Zeroed fields select zlib's default allocator and start with no input, which makes the loop
    // read its first chunk.
    z_stream zs{};
    inflateInit(&zs);
    // The zlib stream starts after a four-byte prefix, which counts as part of the payload length.
    file.skip(4);
    count -= 4;
    qint64 total = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        // Input is refilled once zlib has used it all up, and the read is capped by count so that
        // it stops at the payload's end. If the file ends early, result is still Z_OK at the break
        // and the function returns -1.
        if (zs.avail_in == 0 && count > 0) {
            const qint64 n = file.read(input.get(), qMin<qint64>(count, 1 << 18));
            if (n <= 0)
                break;
            count -= n;
            zs.next_in = reinterpret_cast<Bytef *>(input.get());
            zs.avail_in = uInt(n);
        }
        zs.next_out = reinterpret_cast<Bytef *>(output.get());
        zs.avail_out = 1 << 20;
        result = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = (1 << 20) - zs.avail_out;
        total += got;
        // A sink that returns false ends the loop and makes the whole call fail.
        if (!sink(output.get(), got))
            result = Z_ERRNO;
        // Z_BUF_ERROR means no progress was possible, which is not fatal while payload remains to
        // be read. With count at 0 it ends the loop, so a stream cut short gives -1 instead of
        // looping forever.
        if (result == Z_BUF_ERROR && count > 0)
            result = Z_OK;
    }
    inflateEnd(&zs);
    return result == Z_STREAM_END ? total : -1;
}

// info is a copy: its length and checksum are replaced below, and the other fields go to the new
// package as they were read.
int rewrite(QFile &file, PackageInfo info, const QString &outName, bool syncFlushes)
{
    QFile out(outName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    z_stream zs{};
    deflateInit(&zs, 6);
    // The new payload is collected in memory because the header written before it needs its final
    // size and checksum.
    QByteArray payload;
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    const qint64 count = info.dataLength;
    // Peeking leaves the position alone, since inflateZlib skips these same four bytes itself.
    QByteArray prefix = file.peek(4);
    payload += prefix;
    constexpr qint64 FlushEvery = 512 * 1024;
    qint64 sinceFlush = 0;
    const auto deflatePiece = [&](const char *data, qint64 size, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zs.avail_in = uInt(size);
        // A full output buffer may mean that zlib holds more, so deflate is called again with the
        // same flush value until it leaves room.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer.get());
            zs.avail_out = 1 << 20;
            deflate(&zs, flush);
            payload.append(buffer.get(), (1 << 20) - zs.avail_out);
        } while (zs.avail_in > 0 || zs.avail_out == 0);
    };
    const auto sink = [&](const char *data, qint64 size) {
        while (size > 0) {
            // A piece ends exactly on a flush boundary. With sinceFlush at 500000 and 100000 bytes
            // to go, the first piece is 24288 bytes and is flushed, then the other 75712 start the
            // next interval. As sinceFlush is below FlushEvery here, piece is above zero and the
            // loop advances.
            const qint64 piece = syncFlushes ? qMin(size, FlushEvery - sinceFlush) : size;
            sinceFlush += piece;
            const bool flushNow = syncFlushes && sinceFlush == FlushEvery;
            deflatePiece(data, piece, flushNow ? Z_SYNC_FLUSH : Z_NO_FLUSH);
            if (flushNow)
                sinceFlush = 0;
            data += piece;
            size -= piece;
        }
        return true;
    };
    if (inflateZlib(file, count, sink) < 0)
        return 1;
    int result = Z_OK;
    // No input is left; each round drains up to 1 MiB of what zlib still holds, until the stream's
    // trailer is out.
    while (result != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer.get());
        zs.avail_out = 1 << 20;
        result = deflate(&zs, Z_FINISH);
        payload.append(buffer.get(), (1 << 20) - zs.avail_out);
    }
    deflateEnd(&zs);
    // Both values cover the four-byte prefix as well as the new stream, so they are set once
    // payload is complete.
    info.dataLength = payload.size();
    info.checkSum = PackageWriter::byte_sum(payload);
    QDataStream stream(&out);
    write_package_info(stream, info);
    return out.write(payload) == payload.size() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: inflate_bench parallel|today|zlib PACKAGE | rewrite|rewrite-sync PACKAGE OUT\n");
        return 2;
    }
    QFile file(args.at(2));
    PackageInfo info;
    if (!file.open(QIODevice::ReadOnly) || !findPayload(file, info)) {
        std::fprintf(stderr, "inflate_bench: no package in %s\n", qPrintable(args.at(2)));
        return 1;
    }
    const QString mode = args.at(1);
    // With a wrong number of arguments a rewrite mode falls through, matches no mode below and is
    // reported as failed.
    if ((mode == QLatin1String("rewrite") || mode == QLatin1String("rewrite-sync")) && args.size() == 4)
        return rewrite(file, info, args.at(3), mode == QLatin1String("rewrite-sync"));
    // Started after the package was found, so the marker search is not timed; reading the payload
    // is.
    QElapsedTimer timer;
    timer.start();
    // Stays -1 for an unknown mode, which then ends in the failure branch.
    qint64 total = -1;
    if (mode == QLatin1String("parallel"))
        total = inflateParallel(file, info.dataLength);
    else if (mode == QLatin1String("today"))
        total = inflateToday(file, info.dataLength);
    else if (mode == QLatin1String("zlib"))
        total = inflateZlib(file, info.dataLength, [](const char *, qint64) { return true; });
    if (total < 0) {
        std::fprintf(stderr, "inflate_bench: %s failed\n", qPrintable(mode));
        return 1;
    }
    std::printf("%lld bytes in %.3f s\n", static_cast<long long>(total), timer.nsecsElapsed() / 1e9);
    return 0;
}
