#include "ntreeutil.h"

std::unique_ptr<NTreeNode> NTreeUtil::build_tree(QDataStream &) { return nullptr; }
bool NTreeUtil::export_tree(const NTreeNode *, QDataStream &, QDir &) { return false; }
bool NTreeUtil::is_safe_name(const QString &) { return false; }
