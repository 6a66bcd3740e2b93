#include "fshelper.h"

#include "logging.h"
#include "packagestream.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filedescriptor.h"

#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

// File contents are copied in larger blocks: at 4096 bytes a call, the calls themselves cost
// more than the copying on trees of hundreds of megabytes. Still no file is held whole.
constexpr qint64 CopyBlockSize = 256 * 1024;
constexpr quint32 UnsetFileTime = 0xFFFFFFFFu;
// From this size on a staged file's write-back is started as soon as it is written.
constexpr qint64 WriteBackStart = 1024 * 1024;

QString deviceFileName(const QDataStream &stream)
{
    const auto *file = qobject_cast<const QFileDevice *>(stream.device());
    return file ? file->fileName() : QString();
}

// Writes count bytes in pieces the stream's int-sized interface can take.
bool writeAll(QDataStream &out, const char *data, qint64 count)
{
    while (count > 0) {
        const int size = static_cast<int>(qMin<qint64>(count, INT_MAX));
        if (out.writeRawData(data, size) != size)
            return false;
        data += size;
        count -= size;
    }
    return true;
}

// One folder being emptied: its entries and how far the removal has got.
struct RemovalFrame
{
    QString path;
    QFileInfoList entries;
    qsizetype index = 0;
};

QFileInfoList removableEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
}

bool removeFileEntry(const QFileInfo &entry)
{
    FSHelper::set_owner_read_write(entry.absoluteFilePath());
    if (!QFile::remove(entry.absoluteFilePath())) {
        qWarning() << "[FSHelper::dir_rm_sub] Failed to remove the file" << quoted(entry.absoluteFilePath());
        return false;
    }
    return true;
}

} // namespace

bool FSHelper::stream2data(std::unique_ptr<char[]> &data, QDataStream &in, qint64 count)
{
    data.reset();
    // A buffer is allocated first: a negative count, or one beyond the int-sized reads of
    // the stream (2^31 bytes and more are not supported), cannot be had.
    if (count < 0 || count > INT_MAX) {
        qWarning() << "[FSHelper::stream2data] Not enough memory!";
        return false;
    }
    // Input never holds more than the bytes left, so a larger count is cut-off input and
    // allocates nothing.
    if (count > PackageStream::bytes_left(in)) {
        qWarning() << "[FSHelper::stream2data] Failed to read data from the stream!";
        return false;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(count)]);
    if (!buffer) {
        qWarning() << "[FSHelper::stream2data] Not enough memory!";
        return false;
    }
    if (in.readRawData(buffer.get(), static_cast<int>(count)) != count) {
        qWarning() << "[FSHelper::stream2data] Failed to read data from the stream!";
        return false;
    }
    data = std::move(buffer);
    return true;
}

bool FSHelper::data2stream(QDataStream &out, const char *data, qint64 count)
{
    if (!writeAll(out, data, count)) {
        qWarning() << "[FSHelper::data2stream] Failed to write data to the file" << quoted(deviceFileName(out));
        return false;
    }
    return true;
}

bool FSHelper::stream2file(const QString &path, QDataStream &in, qint64 count)
{
    // An existing read-only file must be replaceable; without a file this fails harmlessly.
    set_owner_read_write(path);
    // Unbuffered, so that a full disk shows in the copy's own writes.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qWarning() << "[FSHelper::stream2file] Failed to open the file" << quoted(path);
        return false;
    }
    QDataStream out(&file);
    PackageStream::prepare(out);
    return streamncopy(out, in, count);
}

bool FSHelper::stream2newfile(const QString &path, QDataStream &in, qint64 count,
                              const QDateTime &lastWrite, const QDateTime &lastAccess)
{
    Platform::FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755));
    if (fd.get() < 0 || !in.device()) {
        qWarning() << "[FSHelper::stream2newfile] Failed to open the file" << quoted(path);
        return false;
    }
    if (!device2newfile(fd.get(), *in.device(), count, lastWrite, lastAccess, path))
        return false;
    if (!fd.close()) {
        qWarning() << "[FSHelper::stream2newfile] Failed to write the file" << quoted(path);
        return false;
    }
    return true;
}

bool FSHelper::device2newfile(int fd, QIODevice &in, qint64 count, const QDateTime &lastWrite,
                              const QDateTime &lastAccess, const QString &path)
{
    static thread_local std::vector<char> buffer(CopyBlockSize);
    const qint64 written = count;
    while (count > 0) {
        const qint64 size = qMin(count, CopyBlockSize);
        if (in.read(buffer.data(), size) != size) {
            logReadFailure(in);
            return false;
        }
        if (!Platform::writeAll(fd, buffer.data(), size_t(size))) {
            logWriteFailure(path);
            return false;
        }
        count -= size;
    }
    return stampNewFile(fd, written, lastWrite, lastAccess, path);
}

bool FSHelper::stampNewFile(int fd, qint64 size, const QDateTime &lastWrite, const QDateTime &lastAccess,
                            const QString &path)
{
    // The mode is given at creation, and set again only when the process's mask took bits
    // from it: one call less per file on packages of many small files.
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    constexpr mode_t AllPermissions = 0755;
    // The file is flushed later with all the others; starting its write-back now lets the
    // disk work while the next files are unpacked, so that flush finds little left to do.
    if (size >= WriteBackStart)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    const auto stamp = [](const QDateTime &time) {
        return timespec{static_cast<time_t>(file_time_seconds(time)), 0};
    };
    const timespec times[2] = {stamp(lastAccess), stamp(lastWrite)};
    if (((mask & AllPermissions) != 0 && ::fchmod(fd, AllPermissions) != 0) || ::futimens(fd, times) != 0) {
        qWarning() << "[FSHelper::stream2newfile] Failed to write the file" << quoted(path);
        return false;
    }
    return true;
}

void FSHelper::logReadFailure(const QIODevice &in)
{
    const auto *file = qobject_cast<const QFileDevice *>(&in);
    qWarning() << "[FSHelper::streamncopy] Failed to read data from the file" << quoted(file ? file->fileName() : QString());
}

void FSHelper::logWriteFailure(const QString &path)
{
    qWarning() << "[FSHelper::streamncopy] Failed to write data to the file" << quoted(path);
}

bool FSHelper::streamncopy(QDataStream &out, QDataStream &in, qint64 count)
{
    static thread_local std::vector<char> buffer(CopyBlockSize);
    char *block = buffer.data();
    while (count > 0) {
        const int size = static_cast<int>(qMin(count, CopyBlockSize));
        if (in.readRawData(block, size) != size) {
            qWarning() << "[FSHelper::streamncopy] Failed to read data from the file" << quoted(deviceFileName(in));
            return false;
        }
        if (out.writeRawData(block, size) != size) {
            qWarning() << "[FSHelper::streamncopy] Failed to write data to the file" << quoted(deviceFileName(out));
            return false;
        }
        count -= size;
    }
    return true;
}

quint32 FSHelper::file_time_seconds(const QDateTime &time)
{
    // The stored date and time count as they are, with no time-zone conversion.
    const QDate date = time.date();
    if (!date.isValid())
        return UnsetFileTime;
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    if (days < 0)
        return UnsetFileTime;
    const QTime clock = time.time();
    const qint64 seconds = days * 86400 + (clock.isValid() ? clock.msecsSinceStartOfDay() / 1000 : 0);
    return seconds >= qint64(UnsetFileTime) ? UnsetFileTime : static_cast<quint32>(seconds);
}

bool FSHelper::set_file_time(const QString &path, const QDateTime &created,
                             const QDateTime &lastWrite, const QDateTime &lastAccess)
{
    Q_UNUSED(created); // this file system keeps no settable creation time
    const auto stored = [](const QDateTime &time) {
        return QDateTime::fromSecsSinceEpoch(file_time_seconds(time), Qt::UTC);
    };
    // A missing file is created; a symbolic link at the path is never followed.
    int openError = 0;
    if (Platform::setFileTimes(path, stored(lastAccess), stored(lastWrite), &openError))
        return true;
    if (openError != 0)
        qWarning() << "[FSHelper::set_file_time] Failed to open the file" << quoted(path) << openError;
    else
        qWarning() << "[FSHelper::set_file_time] Failed to set time for the file" << quoted(path);
    return false;
}

bool FSHelper::dir_rm_sub(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        qWarning() << "[FSHelper::dir_rm_sub] Failed to find the directory" << quoted(folder);
        return false;
    }
    // Depth first, in listing order, with an explicit stack: a deep tree cannot exhaust the
    // call stack.
    std::vector<RemovalFrame> stack;
    stack.push_back({folder, removableEntries(folder), 0});
    while (!stack.empty()) {
        RemovalFrame &frame = stack.back();
        if (frame.index == frame.entries.size()) {
            const QString done = frame.path;
            stack.pop_back();
            if (!stack.empty() && !QDir().rmdir(done)) {
                qWarning() << "[FSHelper::dir_rm_sub] Failed to remove the directory"
                           << quoted(QFileInfo(done).absoluteFilePath());
                return false;
            }
            continue;
        }
        const QFileInfo entry = frame.entries.at(frame.index++);
        if (entry.isDir()) {
            const QString sub = frame.path + QLatin1Char('/') + entry.fileName();
            stack.push_back({sub, removableEntries(sub), 0});
        } else if (!removeFileEntry(entry)) {
            return false;
        }
    }
    return true;
}

bool FSHelper::set_all_permissions(const QString &path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           | QFile::ReadGroup | QFile::ExeGroup
                                           | QFile::ReadOther | QFile::ExeOther);
}

bool FSHelper::set_owner_read_write(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
}
