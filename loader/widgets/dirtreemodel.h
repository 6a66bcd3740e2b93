// The drives and folders of the folder dialog. The drives are read at construction; the
// sub-folders of a folder only when a view asks how many rows it has, so that opening the
// dialog never walks a whole disk.
#pragma once

#include "dirtreenode.h"

#include <QAbstractItemModel>
#include <QFileIconProvider>
#include <QFileInfoList>
#include <QSet>

#include <memory>

class DirTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The drives the system reports.
    explicit DirTreeModel(QObject *parent = nullptr);
    // The given drives, in this order (floppy drives A: and B: are still left out).
    explicit DirTreeModel(const QFileInfoList &drives, QObject *parent = nullptr);
    ~DirTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The absolute path behind the index with "/" separators ("C:/" for a drive); empty for
    // an invalid index.
    QString filePath(const QModelIndex &index) const;

    // The index of the folder at path ("/" separators), reached from its drive one listed
    // name after the other; where a step is not in the tree (missing, hidden, a link), the
    // index of the last folder reached. Invalid when no drive holds the path.
    QModelIndex indexOf(const QString &path) const;

    // Mount points of the file systems the kernel makes up (processes, devices, kernel
    // state: proc, sysfs, devtmpfs and the like), as /proc/self/mountinfo lists them. The
    // tree leaves them out: nothing can be installed there.
    static QSet<QString> pseudoFileSystemMounts();

private:
    DirTreeNode *nodeFor(const QModelIndex &index) const;
    void listSubFolders(DirTreeNode *node) const;

    QFileIconProvider iconProvider;
    std::unique_ptr<DirTreeNode> root;
    QSet<QString> hiddenMounts;
};
