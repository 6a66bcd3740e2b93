/*
 * Serves a tree of drives and folders to Qt's item views, each index carrying a raw pointer to its
 * node. The constructor hangs the drives under a root node that has no index of its own; nodeFor
 * maps the invalid index to it. rowCount fills the tree: it lists a folder while its node has no
 * children, so index and indexOf go through it before they touch the children. Nodes are only
 * added and live as long as the model, which keeps the stored pointers valid.
 */
#include "dirtreemodel.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Floppy drives answer slowly or with an error when empty; they are never offered.
bool isFloppyDrive(const QFileInfo &drive)
{
    // "a:\" and "A:/" both shrink to two characters before the comparison; "/" becomes empty and
    // matches neither drive.
    QString path = drive.filePath();
    while (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path.compare(QLatin1String("A:"), Qt::CaseInsensitive) == 0
        || path.compare(QLatin1String("B:"), Qt::CaseInsensitive) == 0;
}

void appendChild(DirTreeNode *parent, const QFileInfo &info)
{
    auto child = std::make_unique<DirTreeNode>();
    child->info = info;
    child->parent = parent;
    // Taken before the push, so it is the position the child is about to get: 0 for the first, 1
    // for the second. Nothing renumbers rows later, so children may only be added at the end.
    child->row = int(parent->children.size());
    parent->children.push_back(std::move(child));
}

// File systems that hold no files of anyone's: the kernel's views of processes, devices and
// its own state.
const char *const PseudoFileSystemTypes[] = {
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs", "tracefs",
    "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
    "selinuxfs", "rpc_pipefs", "nsfs", "ramfs",
};

// A mount point as mountinfo writes it: blanks, tabs, line ends and backslashes as octal
// escapes ("\040").
QString unescapedMountPoint(const QByteArray &field)
{
    QByteArray path;
    for (int i = 0; i < field.size(); ++i) {
        // In "/mnt/my\040disk" the digits 040 are octal for 32, a blank; the loop's own step then
        // passes the last digit. A backslash without three octal digits after it is kept as it
        // stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path += char(code);
                i += 3;
                continue;
            }
        }
        path += field.at(i);
    }
    // Decoded only once all bytes are together, as one character of a name may take several bytes.
    return QFile::decodeName(path);
}

} // namespace

QSet<QString> DirTreeModel::pseudoFileSystemMounts()
{
    QSet<QString> mounts;
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    // Where the file cannot be opened the set stays empty, and the tree then hides no mount.
    if (!mountInfo.open(QIODevice::ReadOnly))
        return mounts;
    // "id parent major:minor root mount-point options [optional fields] - type source ..."
    for (const QByteArray &line : mountInfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the type is found from the lone "-". In "25 30
        // 0:23 / /sys rw shared:7 - sysfs sysfs rw" that is field 7: the type is field 8, the
        // mount point field 4.
        const int separator = int(fields.indexOf("-"));
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QByteArray &type = fields.at(separator + 1);
        for (const char *pseudo : PseudoFileSystemTypes) {
            if (type == pseudo) {
                mounts.insert(unescapedMountPoint(fields.at(4)));
                break;
            }
        }
    }
    return mounts;
}

DirTreeModel::DirTreeModel(QObject *parent)
    : DirTreeModel(QDir::drives(), parent)
{
}

DirTreeModel::DirTreeModel(const QFileInfoList &drives, QObject *parent)
    : QAbstractItemModel(parent)
    , root(std::make_unique<DirTreeNode>())
    , hiddenMounts(pseudoFileSystemMounts())
{
    // Only the floppy test applies to drives; hiddenMounts is checked for the folders below them.
    for (const QFileInfo &drive : drives) {
        if (!isFloppyDrive(drive))
            appendChild(root.get(), drive);
    }
}

DirTreeModel::~DirTreeModel() = default;

QModelIndex DirTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex asks rowCount, which lists the folder if need be, so the row is known to exist in
    // children below.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    DirTreeNode *const node = nodeFor(parent);
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex DirTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    DirTreeNode *const above = nodeFor(index)->parent;
    // A drive's parent is the root, which views know only as the invalid index.
    if (!above || above == root.get())
        return QModelIndex();
    return createIndex(above->row, 0, above);
}

// Const for the views, yet it may add nodes. The root is never listed: its empty file information
// would make QDir read the working directory.
int DirTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    DirTreeNode *const node = nodeFor(parent);
    // A folder without sub-folders is read again on every question: one may have appeared.
    if (node->children.empty() && node != root.get())
        listSubFolders(node);
    return int(node->children.size());
}

int DirTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant DirTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const DirTreeNode *const node = nodeFor(index);
    if (role == Qt::DisplayRole) {
        // A drive such as "/" or "C:/" has no file name, so its whole path is shown, "C:/" as
        // "C:".
        const bool isDrive = node->parent == root.get();
        QString text = isDrive ? node->info.absoluteFilePath() : node->info.fileName();
        if (text.endsWith(QLatin1Char('/')) && text != QLatin1String("/"))
            text.chop(1);
        return text;
    }
    if (role == Qt::DecorationRole)
        return iconProvider.icon(node->info);
    return QVariant();
}

QVariant DirTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags DirTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QString DirTreeModel::filePath(const QModelIndex &index) const
{
    if (!index.isValid())
        return QString();
    const DirTreeNode *const node = nodeFor(index);
    if (node == root.get())
        return QString();
    return QDir::fromNativeSeparators(node->info.absoluteFilePath());
}

// The pointer is cast back unchecked, so pass only indexes this model made.
DirTreeNode *DirTreeModel::nodeFor(const QModelIndex &index) const
{
    if (!index.isValid())
        return root.get();
    return static_cast<DirTreeNode *>(index.internalPointer());
}

QModelIndex DirTreeModel::indexOf(const QString &path) const
{
    const QString wanted = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QModelIndex found;
    int driveLength = 0;
    // The drive that holds the path, the longest one if drives nest.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex drive = index(row, 0);
        QString drivePath = filePath(drive);
        if (!drivePath.endsWith(QLatin1Char('/')))
            drivePath += QLatin1Char('/');
        // The added slashes make whole names match: "/mnt/disk" lies on the drive "/mnt/disk",
        // "/mnt/disk2" does not. With drives "/" and "/mnt/disk", the path "/mnt/disk/apps"
        // matches lengths 1 and 10; 10 wins and leaves the step "apps".
        if ((wanted + QLatin1Char('/')).startsWith(drivePath) && drivePath.size() > driveLength) {
            found = drive;
            driveLength = int(drivePath.size());
        }
    }
    if (!found.isValid())
        return found;
    const QStringList steps = wanted.mid(driveLength).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        QModelIndex next;
        const DirTreeNode *const node = nodeFor(found);
        // The first rowCount call fills node->children, so it has to run before the loop body
        // reads them.
        for (int row = 0; row < rowCount(found); ++row) {
            if (node->children[size_t(row)]->info.fileName() == step) {
                next = index(row, 0, found);
                break;
            }
        }
        if (!next.isValid())
            break;
        found = next;
    }
    return found;
}

// Appends without looking for duplicates, so the node must have no children yet. A folder that
// cannot be read ends up like one without sub-folders.
void DirTreeModel::listSubFolders(DirTreeNode *node) const
{
    // Without QDir::Hidden and QDir::System, hidden and system folders stay out; links to
    // folders stay out too, so the tree never loops back on itself.
    QFileInfoList folders = QDir(node->info.absoluteFilePath())
                                .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    // Upper-case letters before lower-case ones, as the names' code points order them.
    std::sort(folders.begin(), folders.end(), [](const QFileInfo &left, const QFileInfo &right) {
        return left.fileName().compare(right.fileName(), Qt::CaseSensitive) < 0;
    });
    for (const QFileInfo &folder : std::as_const(folders)) {
        // Left out before it gets a node, so the rows of the others have no gaps.
        if (!hiddenMounts.contains(folder.absoluteFilePath()))
            appendChild(node, folder);
    }
}
