// Reads a serialized file tree and recreates it on disk.
#pragma once

#include "ntreenode.h"

#include <QString>

#include <functional>
#include <memory>

class QDataStream;
class QDir;

class NTreeUtil
{
public:
    // Builds the tree from the node records at the stream's position, leaving the stream at
    // the first file content. Past the end of the stream every field reads as zero or empty,
    // so a cut-off stream ends the tree early with the node it cut. Returns null, with a
    // warning, when memory runs out, when a node's name could leave the target folder (a
    // root folder's name is not used; a node cut off before its name has none and is refused
    // too), when a file node has children (they would land beside it, not inside), or when
    // nodes nest more than 4096 levels deep (no folder path on disk is that deep).
    static std::unique_ptr<NTreeNode> build_tree(QDataStream &in);

    // Creates the folders and files of the tree below currentDir (the root stands for that
    // folder), reading each file's content from in. Refuses, before writing anything, a tree
    // with a name that could leave the target folder or a file node that has children. currentDir moves as the walk does and
    // is back on the target folder after a successful walk.
    // With writePathFor, each file's contents go to the path it gives for the file's path (a
    // staging name beside it; the caller renames it into place later); an empty answer stops
    // the walk there (false, nothing logged).
    static bool export_tree(const NTreeNode *root, QDataStream &in, QDir &currentDir,
                            const std::function<QString(const QString &)> &writePathFor = {});

    // True when name is one plain path component: not empty, not "." or "..", and without
    // "/", "\" or a NUL character.
    static bool is_safe_name(const QString &name);

    NTreeUtil() = delete;
};
