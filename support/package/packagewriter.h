// Builds packages: the serialized file tree of a folder, its compressed payload and the header.
#pragma once

#include "packageinfo.h"

#include <QByteArray>
#include <QString>

class PackageWriter
{
public:
    // The serialized tree of folder: a root folder node (named after the folder) whose
    // children are the folder's entries, in name order, then every file's content. Symbolic
    // links are refused. False, with a message in *error, when something cannot be read.
    static bool serialize_folder(const QString &folder, QByteArray &tree, QString *error);

    // The whole package: header (dataLength and checkSum filled in from the payload), then the
    // payload made from tree at the given zlib level.
    static QByteArray build_package(PackageInfo info, const QByteArray &tree, int level);

    // The byte sum the checksum step compares with checkSum.
    static quint64 byte_sum(const QByteArray &data);

    PackageWriter() = delete;
};
