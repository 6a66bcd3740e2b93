// One folder or file of a package's file tree.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

// A node owns its first child and its next sibling, so destroying the root destroys the whole
// tree; the destructor walks the tree without recursion, however long or deep it is.
// parent and previous are plain back links.
class NTreeNode
{
public:
    NTreeNode() = default;
    ~NTreeNode();
    NTreeNode(const NTreeNode &) = delete;
    NTreeNode &operator=(const NTreeNode &) = delete;

    NTreeNode *parent = nullptr;
    NTreeNode *previous = nullptr;
    std::unique_ptr<NTreeNode> next;
    std::unique_ptr<NTreeNode> firstChild;
    bool isDir = false;
    QString name;
    QDateTime createdTime;
    QDateTime modifiedTime;
    QDateTime accessedTime;
    qint64 fileSize = 0;
};
