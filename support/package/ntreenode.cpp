#include "ntreenode.h"

NTreeNode::~NTreeNode() = default;
