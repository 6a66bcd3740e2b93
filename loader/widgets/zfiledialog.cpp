#include "zfiledialog.h"

#include "ui_zfiledialog.h"

#include "dirtreemodel.h"
#include "focusring.h"
#include "languagecontext.h"
#include "pagelook.h"
#include "windowplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QShowEvent>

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

    // The tree opens collapsed at the drives unless openAt is given a folder; folders are read
    // as the user opens them.
    model = new DirTreeModel(this);
    ui->dirTreeView->setModel(model);

    FocusRing::attach(ui->okBtn);
    FocusRing::attach(ui->cancelBtn);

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

void ZFileDialog::openAt(const QString &folder)
{
    // A folder that does not exist yet (the offered one) opens at the nearest one that does.
    QFileInfo existing(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    while (!existing.isDir() && !existing.isRoot() && !existing.filePath().isEmpty())
        existing.setFile(existing.absolutePath());
    const QString canonical = existing.canonicalFilePath();
    const QModelIndex index = model->indexOf(canonical.isEmpty() ? existing.absoluteFilePath() : canonical);
    if (!index.isValid())
        return;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        ui->dirTreeView->expand(above);
    ui->dirTreeView->expand(index);
    ui->dirTreeView->setCurrentIndex(index);
    ui->dirTreeView->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void ZFileDialog::mousePressEvent(QMouseEvent *event)
{
    // Where the windowing system moves the window itself (always on Wayland) it takes the
    // drag.
    dragging = !WindowPlacement::startSystemMove(this);
    pressPoint = event->position().toPoint();
}

void ZFileDialog::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed spot stays under the pointer.
    if (dragging)
        move(WindowPlacement::keptOnScreen(this, event->globalPosition().toPoint() - pressPoint,
                                           event->globalPosition().toPoint()));
}

void ZFileDialog::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void ZFileDialog::showEvent(QShowEvent *event)
{
    // Over the wizard, also when made without a parent; a position set before showing
    // stays, as QDialog keeps it.
    const bool placed = testAttribute(Qt::WA_Moved);
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    WindowPlacement::attachToOwner(this);
    if (!placed)
        WindowPlacement::centreOverOwner(this);
}
