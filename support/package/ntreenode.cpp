#include "ntreenode.h"

#include <vector>

NTreeNode::~NTreeNode()
{
    // Letting the owning links destroy each other would recurse once per sibling and per
    // level; a long chain would exhaust the stack. Detach every node first, then let each
    // go with nothing left to destroy below it.
    std::vector<std::unique_ptr<NTreeNode>> pending;
    if (next)
        pending.push_back(std::move(next));
    if (firstChild)
        pending.push_back(std::move(firstChild));
    while (!pending.empty()) {
        std::unique_ptr<NTreeNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->next)
            pending.push_back(std::move(node->next));
        if (node->firstChild)
            pending.push_back(std::move(node->firstChild));
    }
}
