#include "ntreeutil.h"

#include "fshelper.h"
#include "logging.h"
#include "packagestream.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <new>
#include <vector>

namespace {

// Deeper than any folder path the system can hold (each level adds at least two characters).
constexpr int MaxDepth = 4096;

// What a node record says about the nodes around it.
struct RecordLinks
{
    bool hasNext = false;
    bool hasChild = false;
};

// Reads one node record; only whether the next and first-child links are present matters.
// Past the end of the stream every field reads as zero or empty, so a cut-off record still
// makes a node (with what was there) and the tree ends after it.
RecordLinks readRecord(QDataStream &in, NTreeNode &node)
{
    RecordLinks links;
    PackageStream::read_link(in); // parent
    PackageStream::read_link(in); // previous
    links.hasNext = PackageStream::read_link(in) != 0;
    links.hasChild = PackageStream::read_link(in) != 0;
    quint8 isDir = 0;
    in >> isDir;
    node.isDir = isDir != 0;
    node.name = PackageStream::read_string(in);
    node.createdTime = PackageStream::read_date_time(in);
    node.modifiedTime = PackageStream::read_date_time(in);
    node.accessedTime = PackageStream::read_date_time(in);
    in >> node.fileSize;
    return links;
}

// The root folder's name is never used; every other name becomes a path component.
bool checkName(const NTreeNode &node, bool isRoot)
{
    if ((isRoot && node.isDir) || NTreeUtil::is_safe_name(node.name))
        return true;
    qWarning() << "[NTreeUtil] Refused the entry name that leaves the target folder:" << quoted(node.name);
    return false;
}

// A file holds no entries. One that claims to would have them written beside it, where no
// backup of the files they replace was made.
bool checkShape(const NTreeNode &node, bool hasChildren)
{
    if (node.isDir || !hasChildren)
        return true;
    qWarning() << "[NTreeUtil] Refused the file entry that holds other entries:" << quoted(node.name);
    return false;
}

// Every name and shape of the tree, walked without recursion.
bool checkAllNames(const NTreeNode *root)
{
    std::vector<const NTreeNode *> pending{root};
    while (!pending.empty()) {
        const NTreeNode *node = pending.back();
        pending.pop_back();
        if (!checkName(*node, node == root) || !checkShape(*node, node->firstChild != nullptr))
            return false;
        if (node->next)
            pending.push_back(node->next.get());
        if (node->firstChild)
            pending.push_back(node->firstChild.get());
    }
    return true;
}

// Makes the folder name in the current folder unless it exists, then enters it. The path is
// joined as text: QDir's own mkdir and cd take a name that starts with ':' for a resource
// path and would make that folder outside the current one.
bool enterFolder(QDir &current, const QString &name, const char *createFailure)
{
    const QString path = current.absolutePath() + QLatin1Char('/') + name;
    if (!QFileInfo(path).isDir() && !Platform::makeFolder(path)) {
        qWarning() << createFailure << quoted(name);
        return false;
    }
    if (!QFileInfo(path).isDir()) {
        qWarning() << "[export_tree] Failed to go into the folder:" << quoted(name);
        return false;
    }
    current.setPath(path);
    return true;
}

bool leaveFolder(QDir &current)
{
    if (!current.cdUp()) {
        qWarning() << "[export_tree] Failed to go out from the folder:" << quoted(current.absolutePath());
        return false;
    }
    return true;
}

bool exportFile(const NTreeNode &node, QDataStream &in, const QDir &current,
                const std::function<QString(const QString &)> &writePathFor)
{
    const QString path = current.absolutePath() + QLatin1Char('/') + node.name;
    if (writePathFor) {
        // A fresh file under a name of its own, with its mode and times set through the open
        // file: renamed over its target later.
        const QString writePath = writePathFor(path);
        if (writePath.isEmpty())
            return false;
        if (!FSHelper::stream2newfile(writePath, in, node.fileSize, node.modifiedTime, node.accessedTime)) {
            qWarning() << "[NTreeUtil::export_tree] Failed to export data to the file:" << quoted(path);
            return false;
        }
        return true;
    }
    const QString writePath = path;
    if (!FSHelper::stream2file(writePath, in, node.fileSize)) {
        qWarning() << "[NTreeUtil::export_tree] Failed to export data to the file:" << quoted(path);
        return false;
    }
    FSHelper::set_all_permissions(writePath);
    FSHelper::set_file_time(writePath, node.createdTime, node.modifiedTime, node.accessedTime);
    return true;
}

} // namespace

bool NTreeUtil::is_safe_name(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

std::unique_ptr<NTreeNode> NTreeUtil::build_tree(QDataStream &in)
{
    PackageStream::prepare(in);
    // Records come in pre-order: a node, its children's chain, then the rest of its own
    // chain. Nodes whose next sibling is still to come wait on a stack, so neither depth nor
    // chain length costs call stack here.
    struct Waiting
    {
        NTreeNode *node;
        int depth;
    };
    std::unique_ptr<NTreeNode> root;
    std::vector<Waiting> waitingForNext;
    NTreeNode *previous = nullptr; // the node the next record attaches to
    int depth = 0;                 // nesting level of the next record
    bool attachAsChild = false;
    while (true) {
        // No path on disk nests this deep, and callers may walk the tree recursively.
        if (depth > MaxDepth) {
            qWarning() << "[NTreeUtil::build_tree] The tree is nested deeper than" << MaxDepth << "levels!";
            return nullptr;
        }
        std::unique_ptr<NTreeNode> node(new (std::nothrow) NTreeNode);
        if (!node) {
            qWarning() << "[NTreeUtil::build_tree] Not enough memory to create NTreeNode!";
            return nullptr;
        }
        const RecordLinks links = readRecord(in, *node);
        if (!checkName(*node, !root) || !checkShape(*node, links.hasChild))
            return nullptr;
        NTreeNode *current = node.get();
        if (!root) {
            root = std::move(node);
        } else if (attachAsChild) {
            current->parent = previous;
            previous->firstChild = std::move(node);
        } else {
            current->parent = previous->parent;
            current->previous = previous;
            previous->next = std::move(node);
        }

        if (links.hasChild) {
            if (links.hasNext)
                waitingForNext.push_back({current, depth});
            previous = current;
            ++depth;
            attachAsChild = true;
            continue;
        }
        if (links.hasNext) {
            previous = current;
            attachAsChild = false;
            continue;
        }
        // This chain is complete: the next record is the next sibling of the nearest
        // enclosing node that announced one.
        if (waitingForNext.empty())
            return root;
        previous = waitingForNext.back().node;
        depth = waitingForNext.back().depth;
        waitingForNext.pop_back();
        attachAsChild = false;
    }
}

bool NTreeUtil::export_tree(const NTreeNode *root, QDataStream &in, QDir &currentDir,
                            const std::function<QString(const QString &)> &writePathFor)
{
    if (!root || !checkAllNames(root))
        return false;
    PackageStream::prepare(in);
    // Every folder node other than the root is entered by whoever reaches it and left by
    // itself when its contents are done. Nodes whose children are being written wait on a
    // stack to continue with their next sibling.
    std::vector<const NTreeNode *> waiting;
    const NTreeNode *node = root;
    while (true) {
        if (!node->isDir && !exportFile(*node, in, currentDir, writePathFor))
            return false;
        if (node->firstChild) {
            const NTreeNode *child = node->firstChild.get();
            if (child->isDir
                && !enterFolder(currentDir, child->name, "[NTreeUtil::export_tree] Failed to create the folder:"))
                return false;
            waiting.push_back(node);
            node = child;
            continue;
        }
        // Done with node's contents: move on to its next sibling, or finish its chain and
        // continue with the nearest waiting node's sibling.
        while (true) {
            if (node->isDir && node != root && !leaveFolder(currentDir))
                return false;
            if (node->next) {
                const NTreeNode *sibling = node->next.get();
                if (sibling->isDir
                    && !enterFolder(currentDir, sibling->name, "[export_tree] Failed to create the folder:"))
                    return false;
                node = sibling;
                break;
            }
            if (waiting.empty())
                return true;
            node = waiting.back();
            waiting.pop_back();
        }
    }
}
