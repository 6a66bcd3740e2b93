// The drives and folders of the folder dialog. The drives are read at construction; the
// sub-folders of a folder only when a view asks how many rows it has, so that opening the
// dialog never walks a whole disk.
#pragma once

#include "dirtreenode.h"

#include <QAbstractItemModel>
#include <QFileIconProvider>
#include <QFileInfoList>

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

private:
    DirTreeNode *nodeFor(const QModelIndex &index) const;
    static void listSubFolders(DirTreeNode *node);

    QFileIconProvider iconProvider;
    std::unique_ptr<DirTreeNode> root;
};
