#include "packagewriter.h"

#include "compresshelper.h"
#include "ntreeutil.h"
#include "packagestream.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

constexpr qsizetype MaxContents = qsizetype(1) << 30;

// One node of the tree in record order, with where its content comes from.
struct WriterNode
{
    QFileInfo info;
    QString name;
    bool hasParent = false;
    bool hasPrevious = false;
    bool hasNext = false;
    bool hasChild = false;
};

QDateTime creationTime(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

// The folder's entries as they go into the tree: name order, no symbolic links or special
// files, and only names the reader accepts.
bool listEntries(const QString &folder, QFileInfoList &entries, QString *error)
{
    entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                             | QDir::NoDotAndDotDot,
                                         QDir::Name);
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (entry.isSymLink() || !(entry.isDir() || entry.isFile())) {
            *error = QStringLiteral("not a plain file or folder: %1").arg(entry.filePath());
            return false;
        }
        if (!NTreeUtil::is_safe_name(entry.fileName())) {
            *error = QStringLiteral("name not allowed in a package: %1").arg(entry.filePath());
            return false;
        }
    }
    return true;
}

// Pre-order: a node, everything inside it, then the rest of its own chain.
bool collectNodes(const QFileInfo &root, std::vector<WriterNode> &nodes, QString *error)
{
    std::vector<WriterNode> pending;
    WriterNode top;
    top.info = root;
    top.name = root.fileName();
    pending.push_back(top);
    while (!pending.empty()) {
        WriterNode node = pending.back();
        pending.pop_back();
        if (node.info.isDir()) {
            QFileInfoList entries;
            if (!listEntries(node.info.absoluteFilePath(), entries, error))
                return false;
            node.hasChild = !entries.isEmpty();
            // Pushed last to first, so the first entry comes out next.
            for (qsizetype i = entries.size() - 1; i >= 0; --i) {
                WriterNode child;
                child.info = entries.at(i);
                child.name = entries.at(i).fileName();
                child.hasParent = true;
                child.hasPrevious = i > 0;
                child.hasNext = i + 1 < entries.size();
                pending.push_back(child);
            }
        }
        nodes.push_back(node);
    }
    return true;
}

void writeRecord(QDataStream &out, const WriterNode &node, qint64 size)
{
    PackageStream::write_link(out, node.hasParent);
    PackageStream::write_link(out, node.hasPrevious);
    PackageStream::write_link(out, node.hasNext);
    PackageStream::write_link(out, node.hasChild);
    out << quint8(node.info.isDir() ? 1 : 0);
    PackageStream::write_string(out, node.name);
    PackageStream::write_date_time(out, creationTime(node.info));
    PackageStream::write_date_time(out, node.info.lastModified());
    PackageStream::write_date_time(out, node.info.lastRead());
    out << size;
}

} // namespace

bool PackageWriter::serialize_folder(const QString &folder, QByteArray &tree, QString *error)
{
    const QFileInfo root(folder);
    if (!root.isDir()) {
        *error = QStringLiteral("not a folder: %1").arg(folder);
        return false;
    }
    std::vector<WriterNode> nodes;
    if (!collectNodes(QFileInfo(QDir(folder).absolutePath()), nodes, error))
        return false;

    // Contents are read first, so that each record's size is what is really written.
    QByteArray contents;
    std::vector<qint64> sizes;
    for (const WriterNode &node : nodes) {
        if (node.info.isDir()) {
            sizes.push_back(0);
            continue;
        }
        QFile file(node.info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size()) {
            *error = QStringLiteral("cannot read %1 whole").arg(file.fileName());
            return false;
        }
        // The reader holds the whole tree in memory and takes payloads below 2 GiB only.
        if (contents.size() + bytes.size() > MaxContents) {
            *error = QStringLiteral("the files are too large for one package");
            return false;
        }
        sizes.push_back(bytes.size());
        contents += bytes;
    }

    tree.clear();
    QDataStream out(&tree, QIODevice::WriteOnly);
    PackageStream::prepare(out);
    for (size_t i = 0; i < nodes.size(); ++i)
        writeRecord(out, nodes[i], sizes[i]);
    out.writeRawData(contents.constData(), static_cast<int>(contents.size()));
    return true;
}

QByteArray PackageWriter::build_package(PackageInfo info, const QByteArray &tree, int level)
{
    const QByteArray payload = CompressHelper::compress(tree, level);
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
    quint64 sum = 0;
    for (const char byte : data)
        sum += static_cast<unsigned char>(byte);
    return sum;
}
