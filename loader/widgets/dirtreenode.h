// One drive or folder of the folder dialog's tree. The root has no file information and
// holds the drives; every other node is a folder whose children are read on demand.
#pragma once

#include <QFileInfo>

#include <memory>
#include <vector>

struct DirTreeNode
{
    QFileInfo info;
    DirTreeNode *parent = nullptr;
    // Position among the parent's children.
    int row = 0;
    // Owned; destroyed with the node, the deepest first.
    std::vector<std::unique_ptr<DirTreeNode>> children;
};
