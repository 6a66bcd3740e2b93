// The skinned folder picker: frameless, a picture background, a tree of drives and folders.
// It is moved by dragging its background.
#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

class DirTreeModel;

namespace Ui {
class ZFileDialog;
}

class ZFileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZFileDialog(QWidget *parent = nullptr);
    ~ZFileDialog() override;

    // The folder of the tree's current item with "/" separators; the root folder when there
    // is no current item.
    QString selectedPath() const;

    // Opens the tree down to folder, or to the nearest folder above it that is in the tree,
    // and makes that folder the current item, in view.
    void openAt(const QString &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::ZFileDialog> ui;
    DirTreeModel *model = nullptr;
    bool dragging = false;
    QPoint pressPoint;
};
