#include "zfiledialog.h"

#include "ui_zfiledialog.h"

#include "dirtreemodel.h"
#include "languagecontext.h"
#include "pagelook.h"

#include <QDir>
#include <QMouseEvent>

ZFileDialog::ZFileDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(std::make_unique<Ui::ZFileDialog>())
{
    ui->setupUi(this);

    setStyleSheet(PageLook::dialogStyleSheet(QStringLiteral("ZFileDialog"), QStringLiteral("filedlgbg.png")));
    // Keep the dialog window type: with a parent, a bare frameless flag would turn the
    // dialog into a child widget drawn inside the parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    const Qt::LayoutDirection direction = LanguageContext::layoutDirection();
    ui->hintLabel->setLayoutDirection(direction);
    ui->okBtn->setLayoutDirection(direction);
    ui->cancelBtn->setLayoutDirection(direction);

    // The tree opens collapsed at the drives; folders are read as the user opens them.
    model = new DirTreeModel(this);
    ui->dirTreeView->setModel(model);

    connect(ui->okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

ZFileDialog::~ZFileDialog() = default;

QString ZFileDialog::selectedPath() const
{
    const QString path = model->filePath(ui->dirTreeView->currentIndex());
    // Nothing chosen means the top of the system's only drive.
    return path.isEmpty() ? QDir::rootPath() : path;
}

void ZFileDialog::mousePressEvent(QMouseEvent *event)
{
    dragging = true;
    pressPoint = event->position().toPoint();
}

void ZFileDialog::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed spot stays under the pointer.
    if (dragging)
        move(event->globalPosition().toPoint() - pressPoint);
}

void ZFileDialog::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}
