// Builds packages: the serialized file tree of a folder, its compressed payload and the header.
#pragma once

#include "packageinfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class PackageWriter
{
public:
    // One node of the tree in record order, and where its content comes from.
    struct Entry
    {
        QByteArray localPath; // the path as the file system spells it
        QString name;
        bool isDir = false;
        bool hasParent = false;
        bool hasPrevious = false;
        bool hasNext = false;
        bool hasChild = false;
        QDateTime createdTime;
        QDateTime modifiedTime;
        QDateTime accessedTime;
        qint64 fileSize = 0;
    };

    // Receives bytes in order; false stops the writing.
    using Sink = std::function<bool(const char *data, qint64 size)>;
    // Told how many bytes of the tree have been handed on so far.
    using Progress = std::function<void(qint64 done)>;

    // The payload's length prefix is 32 bits wide: a tree of more bytes cannot be packed.
    static constexpr qint64 MaxTreeSize = 0xFFFFFFFFLL;

    // The nodes of folder in record order: a root folder node (named after the folder) whose
    // children are the folder's entries, in name order. Every entry that cannot go into a
    // package (unreadable, a symbolic link or special file, a name that is not valid UTF-8 or
    // holds "\" or a line break) is named in problems, all of them, not only the first; the
    // entries are complete only when problems stays empty.
    static void scan_folder(const QString &folder, std::vector<Entry> &entries, QStringList &problems);

    // Bytes of the serialized tree: every record, then every file's content.
    static qint64 tree_size(const std::vector<Entry> &entries);

    // Streams the serialized tree to sink without holding more than one read buffer. A file
    // that no longer has the size it was listed with fails, with the reason in *error.
    static bool write_tree(const std::vector<Entry> &entries, const Sink &sink, const Progress &progress,
                           QString *error);

    // Streams the payload (the length prefix, then one zlib stream at level made on threads
    // threads, 0 for every core) of the tree to sink.
    static bool write_payload(const std::vector<Entry> &entries, int level, int threads, const Sink &sink,
                              const Progress &progress, QString *error);

    // The serialized tree of folder in memory, for small folders; the first problem in *error.
    static bool serialize_folder(const QString &folder, QByteArray &tree, QString *error);

    // The whole package: header (dataLength and checkSum filled in from the payload), then the
    // payload made from tree at the given zlib level.
    static QByteArray build_package(PackageInfo info, const QByteArray &tree, int level);

    // The byte sum the checksum step compares with checkSum.
    static quint64 byte_sum(const QByteArray &data);
    static quint64 byte_sum(const char *data, qint64 size);

    // A file name for messages: bytes that are not UTF-8 as \xNN, control characters escaped,
    // so that a name can neither hide nor break the line that shows it.
    static QString printable(const QByteArray &name);

    PackageWriter() = delete;
};
