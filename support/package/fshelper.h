// File-system helpers for the package: raw stream copies, file times, emptying a folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

class QDataStream;
class QIODevice;

class FSHelper
{
public:
    // Reads exactly count bytes into a newly allocated buffer, which the caller then owns.
    // A negative count or one above 2^31 - 1 is "Not enough memory!"; one beyond the bytes
    // left in the stream is a read failure and allocates nothing.
    static bool stream2data(std::unique_ptr<char[]> &data, QDataStream &in, qint64 count);
    // Writes count bytes raw; false when fewer were written.
    static bool data2stream(QDataStream &out, const char *data, qint64 count);

    // Replaces the file at path by count bytes from the stream (an existing read-only file
    // is made writable first).
    static bool stream2file(const QString &path, QDataStream &in, qint64 count);
    // Writes count bytes from the stream into a new file at path (never an existing one, never
    // through a link) with mode 0755 and the given last access and last write times, as
    // set_file_time stamps them. The fast way to write a file that is renamed into place later.
    static bool stream2newfile(const QString &path, QDataStream &in, qint64 count,
                               const QDateTime &lastWrite, const QDateTime &lastAccess);
    // Writes count bytes read from in to the new file open at fd (which stays open; path only
    // names it in warnings), then gives it mode 0755 and the last access and last write times
    // as set_file_time stamps them. in is read, never searched: any device that hands out the
    // tree's bytes in order will do.
    static bool device2newfile(int fd, QIODevice &in, qint64 count, const QDateTime &lastWrite,
                               const QDateTime &lastAccess, const QString &path);
    // The end of device2newfile, for a file whose size bytes are written: starts its
    // write-back when it is large, gives it mode 0755 and the times. fd stays open.
    static bool stampNewFile(int fd, qint64 size, const QDateTime &lastWrite, const QDateTime &lastAccess,
                             const QString &path);
    // The warning lines of device2newfile when in gave too few bytes, or writing to path failed.
    static void logReadFailure(const QIODevice &in);
    static void logWriteFailure(const QString &path);
    // Copies count bytes from in to out through one block of 256 KiB.
    static bool streamncopy(QDataStream &out, QDataStream &in, qint64 count);

    // Stamps the file's times (a missing file is created). The date and time are taken as
    // they are, as UTC; before 1970 or at 0xFFFFFFFF seconds and beyond they become
    // 0xFFFFFFFF seconds after 1970. A creation time cannot be set on this system.
    static bool set_file_time(const QString &path, const QDateTime &created,
                              const QDateTime &lastWrite, const QDateTime &lastAccess);
    // Seconds since 1970 that set_file_time stamps for time.
    static quint32 file_time_seconds(const QDateTime &time);

    // Removes everything inside folder (not symbolic links); the folder itself stays. Stops
    // at the first failure.
    static bool dir_rm_sub(const QString &folder);

    // "All permissions": mode 0755, never group- or world-writable.
    static bool set_all_permissions(const QString &path);
    // Adds owner read and write to the file's mode; false when there is no such file.
    static bool set_owner_read_write(const QString &path);

    FSHelper() = delete;
};
