/*
 * Packs a folder in two passes: scan_folder lists its entries in pre-order and collects the
 * reasons why some cannot be packed, then write_tree sends all node records, followed by all file
 * contents in list order, to a sink. write_payload puts the tree's size in front and compresses on
 * the way to the sink, while serialize_folder and build_package work in memory. The size is worked
 * out from the list, so files must keep their listed size until they are copied. A list that came
 * with problems lacks entries and should not be written.
 */
#include "packagewriter.h"

#include "compresshelper.h"
#include "filedescriptor.h"
#include "ntreeutil.h"
#include "packagestream.h"
#include "paralleldeflater.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both the size of the copy buffer and the amount of collected records at which write_tree hands
// them on.
constexpr qint64 ReadChunk = 1024 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shownPath(const QByteArray &localPath)
{
    return PackageWriter::printable(localPath);
}

// The name as the package stores it, or a reason why it cannot be stored.
bool decodeName(const QByteArray &raw, QString &name, QString &reason)
{
    // Stateless makes a sequence cut off at the end of the name an error instead of a wait for
    // more input. Without the error check, replacement characters would be stored and the file
    // would be installed under another name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    name = decoder.decode(raw);
    if (decoder.hasError()) {
        reason = QStringLiteral("the name is not valid UTF-8");
        return false;
    }
    // is_safe_name refuses a backslash too; testing it first gives the user the exact reason. Line
    // breaks it lets through, so the test after this one is what keeps them out.
    if (name.contains(QLatin1Char('\\'))) {
        reason = QStringLiteral("the name holds \"\\\"");
        return false;
    }
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
        reason = QStringLiteral("the name holds a line break");
        return false;
    }
    // build_tree applies the same rule when it reads, so a name accepted here is not refused at
    // installation.
    if (!NTreeUtil::is_safe_name(name)) {
        reason = QStringLiteral("the name is not allowed in a package");
        return false;
    }
    return true;
}

// Cuts to whole milliseconds: 5 s and 1999999 ns give 5001. tv_nsec counts forward even before
// 1970, so -1 s and 500000000 ns give -500.
QDateTime fromTimespec(const struct timespec &time)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000,
                                          Qt::UTC);
}

// Fills in type, size and times from the entry's own status (links are not followed).
bool describe(PackageWriter::Entry &entry, QString &reason)
{
    struct stat status;
    if (::lstat(entry.localPath.constData(), &status) != 0) {
        reason = systemError(errno);
        return false;
    }
    // This comes before the open below, which would wait for a writer if the entry were a named
    // pipe.
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
        reason = S_ISLNK(status.st_mode) ? QStringLiteral("a symbolic link is not packed")
                                          : QStringLiteral("not a plain file or folder");
        return false;
    }
    entry.isDir = S_ISDIR(status.st_mode);
    entry.fileSize = entry.isDir ? 0 : qint64(status.st_size);
    entry.modifiedTime = fromTimespec(status.st_mtim);
    entry.accessedTime = fromTimespec(status.st_atim);
    // Not every file system keeps a birth time. The modification time, set just above, stands in
    // for it, because write_date_time would store an invalid date as day 0.
    const QDateTime birth = QFileInfo(QFile::decodeName(entry.localPath)).birthTime();
    entry.createdTime = birth.isValid() ? birth.toUTC() : entry.modifiedTime;
    if (!entry.isDir) {
        // Opened once now, so that an unreadable file is refused before anything is written.
        const Platform::FileDescriptor fd(::open(entry.localPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0) {
            reason = systemError(errno);
            return false;
        }
    }
    return true;
}

// The entries of one folder, sorted by name, or false when the folder cannot be read.
bool readFolder(const QByteArray &folder, std::vector<PackageWriter::Entry> &children,
                QStringList &problems)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir) {
        problems << QStringLiteral("cannot read the folder %1: %2").arg(shownPath(folder), systemError(errno));
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(dir, ::closedir);
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared before each call because handling the previous entry may have left a value
        // in it.
        errno = 0;
        const dirent *item = ::readdir(dir);
        if (!item)
            break;
        const QByteArray raw(item->d_name);
        if (raw == "." || raw == "..")
            continue;
        PackageWriter::Entry entry;
        entry.localPath = folder.endsWith('/') ? folder + raw : folder + '/' + raw;
        QString reason;
        // A refused entry is reported and left out, and the listing goes on, so one run shows the
        // problems of the whole folder.
        if (!decodeName(raw, entry.name, reason) || !describe(entry, reason)) {
            problems << QStringLiteral("cannot pack %1: %2").arg(shownPath(entry.localPath), reason);
            continue;
        }
        children.push_back(std::move(entry));
    }
    if (errno != 0) {
        problems << QStringLiteral("cannot read the folder %1: %2").arg(shownPath(folder), systemError(errno));
        return false;
    }
    // readdir promises no order; sorting gives the same names the same sequence on every run. The
    // comparison goes by UTF-16 code units, so "B" comes before "a".
    std::sort(children.begin(), children.end(),
              [](const PackageWriter::Entry &a, const PackageWriter::Entry &b) { return a.name < b.name; });
    return true;
}

// The field order must match readRecord in ntreeutil.cpp. A file "a" with a parent and no other
// link takes 59 bytes: 5 + 3 × 4 for the links, 1 for the type, 4 + 2 for the name, 3 × 9 for the
// times and 8 for the size.
QByteArray recordBytes(const PackageWriter::Entry &entry)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    PackageStream::prepare(out);
    PackageStream::write_link(out, entry.hasParent);
    PackageStream::write_link(out, entry.hasPrevious);
    PackageStream::write_link(out, entry.hasNext);
    PackageStream::write_link(out, entry.hasChild);
    out << quint8(entry.isDir ? 1 : 0);
    PackageStream::write_string(out, entry.name);
    PackageStream::write_date_time(out, entry.createdTime);
    PackageStream::write_date_time(out, entry.modifiedTime);
    PackageStream::write_date_time(out, entry.accessedTime);
    out << qint64(entry.isDir ? 0 : entry.fileSize);
    return record;
}

// Copies exactly the listed size of one file; a file that shrank or grew since it was
// listed would shift every later file, so it fails the package.
bool copyContent(const PackageWriter::Entry &entry, std::vector<char> &buffer, const PackageWriter::Sink &sink,
                 const PackageWriter::Progress &progress, qint64 &done, QString *error)
{
    const Platform::FileDescriptor fd(::open(entry.localPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        *error = QStringLiteral("cannot read %1: %2").arg(shownPath(entry.localPath), systemError(errno));
        return false;
    }
    qint64 left = entry.fileSize;
    while (left > 0) {
        const ssize_t got = ::read(fd.get(), buffer.data(), size_t(qMin<qint64>(left, qint64(buffer.size()))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QStringLiteral("cannot read %1: %2").arg(shownPath(entry.localPath), systemError(errno));
            return false;
        }
        if (got == 0) {
            *error = QStringLiteral("%1 became shorter while it was packed").arg(shownPath(entry.localPath));
            return false;
        }
        // A failing sink leaves the error text alone; write_tree fills in a general one if it is
        // still empty.
        if (!sink(buffer.data(), got))
            return false;
        left -= got;
        done += got;
        if (progress)
            progress(done);
    }
    // With 10 bytes listed and 12 now in the file, the loop stops after 10 and this read gets the
    // 11th, which shows the growth.
    char extra = 0;
    if (::read(fd.get(), &extra, 1) > 0) {
        *error = QStringLiteral("%1 became longer while it was packed").arg(shownPath(entry.localPath));
        return false;
    }
    return true;
}

} // namespace

void PackageWriter::scan_folder(const QString &folder, std::vector<Entry> &entries, QStringList &problems)
{
    entries.clear();
    const QFileInfo rootInfo(folder);
    // isDir follows a link but describe does not, so a link to a folder passes here and is refused
    // below with its own reason.
    if (!rootInfo.isDir()) {
        problems << QStringLiteral("not a folder: %1").arg(folder);
        return;
    }
    Entry root;
    root.localPath = QFile::encodeName(QDir(folder).absolutePath());
    // The root's name does not go through decodeName: build_tree accepts any name for a root
    // folder, and export_tree never uses it.
    root.name = QDir(folder).dirName();
    QString reason;
    if (!describe(root, reason)) {
        problems << QStringLiteral("cannot pack %1: %2").arg(folder, reason);
        return;
    }
    // Pre-order: a node, everything inside it, then the rest of its own chain. Nodes wait on
    // a stack, so neither depth nor width costs call stack.
    std::vector<Entry> pending;
    pending.push_back(std::move(root));
    while (!pending.empty()) {
        Entry node = std::move(pending.back());
        pending.pop_back();
        if (node.isDir) {
            std::vector<Entry> children;
            // The result can be ignored, since a failure has already been added to problems.
            readFolder(node.localPath, children, problems);
            node.hasChild = !children.empty();
            // Pushed last to first, so that the first child is popped next and its whole subtree
            // is listed before its sibling. The links count only accepted children: of three, the
            // first gets hasNext, the second both, the third hasPrevious.
            for (size_t i = children.size(); i-- > 0;) {
                children[i].hasParent = true;
                children[i].hasPrevious = i > 0;
                children[i].hasNext = i + 1 < children.size();
                pending.push_back(std::move(children[i]));
            }
        }
        entries.push_back(std::move(node));
    }
}

// Must equal the number of bytes write_tree sends, so both take the records from recordBytes.
qint64 PackageWriter::tree_size(const std::vector<Entry> &entries)
{
    qint64 size = 0;
    for (const Entry &entry : entries)
        size += recordBytes(entry).size() + (entry.isDir ? 0 : entry.fileSize);
    return size;
}

bool PackageWriter::write_tree(const std::vector<Entry> &entries, const Sink &sink, const Progress &progress,
                               QString *error)
{
    qint64 done = 0;
    const QString sinkFailed = QStringLiteral("the package could not be written");
    QByteArray records;
    for (const Entry &entry : entries) {
        records += recordBytes(entry);
        // Records go out in large pieces; the test for the last entry sends the remainder, which
        // is usually below ReadChunk.
        if (records.size() >= ReadChunk || &entry == &entries.back()) {
            if (!sink(records.constData(), records.size())) {
                // error must point to a string that is empty on entry, or an old text would hide
                // this failure.
                if (error->isEmpty())
                    *error = sinkFailed;
                return false;
            }
            done += records.size();
            records.clear();
        }
    }
    if (progress)
        progress(done);
    std::vector<char> buffer(static_cast<size_t>(ReadChunk));
    // Contents follow each other without separators. export_tree walks the nodes in the same
    // pre-order and takes fileSize bytes for each file, so another order here would mix up the
    // files.
    for (const Entry &entry : entries) {
        if (entry.isDir)
            continue;
        if (!copyContent(entry, buffer, sink, progress, done, error)) {
            if (error->isEmpty())
                *error = sinkFailed;
            return false;
        }
    }
    return true;
}

// On failure the sink may already have received part of the payload, which the caller has to
// discard.
bool PackageWriter::write_payload(const std::vector<Entry> &entries, int level, int threads, const Sink &sink,
                                  const Progress &progress, QString *error)
{
    const qint64 size = tree_size(entries);
    if (size > MaxTreeSize) {
        *error = QStringLiteral("the tree takes %1 bytes; a package holds at most %2").arg(size).arg(MaxTreeSize);
        return false;
    }
    // Most significant byte first: a size of 0x00012345 goes out as 00 01 23 45. The cast keeps
    // the whole size only while MaxTreeSize fits in 32 bits.
    const quint32 prefix = quint32(size);
    const char prefixBytes[4] = {char(prefix >> 24), char((prefix >> 16) & 0xFF), char((prefix >> 8) & 0xFF),
                                 char(prefix & 0xFF)};
    if (!sink(prefixBytes, 4)) {
        *error = QStringLiteral("the package could not be written");
        return false;
    }
    ParallelDeflater deflater(level, threads, sink);
    // Progress counts bytes before compression, so it runs up to tree_size and not to the size of
    // the output.
    const Sink compress = [&deflater](const char *data, qint64 count) { return deflater.write(data, count); };
    if (!write_tree(entries, compress, progress, error))
        return false;
    if (!deflater.finish()) {
        *error = deflater.errorString();
        return false;
    }
    return true;
}

bool PackageWriter::serialize_folder(const QString &folder, QByteArray &tree, QString *error)
{
    std::vector<Entry> entries;
    QStringList problems;
    scan_folder(folder, entries, problems);
    if (!problems.isEmpty()) {
        *error = problems.first();
        return false;
    }
    // Cleared only after a scan without problems; until then the caller's bytes stay as they were.
    // A failure while writing leaves a partial tree.
    tree.clear();
    const Sink append = [&tree](const char *data, qint64 size) {
        tree.append(data, size);
        return true;
    };
    return write_tree(entries, append, Progress(), error);
}

QByteArray PackageWriter::build_package(PackageInfo info, const QByteArray &tree, int level)
{
    const QByteArray payload = CompressHelper::compress(tree, level);
    // Length and sum cover the compressed payload, not the tree, and replace what the caller's
    // record held. Both must be set before the header is written.
    info.dataLength = payload.size();
    info.checkSum = byte_sum(payload);
    QByteArray package;
    QDataStream out(&package, QIODevice::WriteOnly);
    write_package_info(out, info);
    out.writeRawData(payload.constData(), static_cast<int>(payload.size()));
    return package;
}

quint64 PackageWriter::byte_sum(const QByteArray &data)
{
    return byte_sum(data.constData(), data.size());
}

quint64 PackageWriter::byte_sum(const char *data, qint64 size)
{
    // Read as unsigned, since a signed char would subtract for bytes from 0x80 up: FF 02 sums to
    // 257, not 1.
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    quint64 sum = 0;
    for (qint64 i = 0; i < size; ++i)
        sum += bytes[i];
    return sum;
}

QString PackageWriter::printable(const QByteArray &name)
{
    QString shown;
    qsizetype i = 0;
    while (i < name.size()) {
        // The lead byte gives the length of the UTF-8 sequence; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const uchar lead = uchar(name.at(i));
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        QString decoded;
        if (length > 0 && i + length <= name.size()) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            decoded = decoder.decode(name.mid(i, length));
            if (decoder.hasError())
                decoded.clear();
        }
        // Only one byte is used up, so decoding picks up again at the very next one: the bytes 61
        // FF 62 are shown as a\xffb.
        if (decoded.isEmpty()) {
            shown += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++i;
            continue;
        }
        i += length;
        for (const QChar c : std::as_const(decoded)) {
            if (c == QLatin1Char('\\'))
                shown += QStringLiteral("\\\\");
            else if (c == QLatin1Char('\n'))
                shown += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r'))
                shown += QStringLiteral("\\r");
            else if (c == QLatin1Char('\t'))
                shown += QStringLiteral("\\t");
            else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}
