#include "singlelinemsgbox.h"

#include "ui_singlelinemsgbox.h"

#include "languagecontext.h"
#include "pagelook.h"

#include <QMouseEvent>

SingleLineMsgBox::SingleLineMsgBox(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(std::make_unique<Ui::SingleLineMsgBox>())
{
    ui->setupUi(this);

    setStyleSheet(PageLook::dialogStyleSheet(QStringLiteral("SingleLineMsgBox"), QStringLiteral("msgboxbg.png")));
    // Keep the dialog window type: with a parent, a bare frameless flag would turn the box
    // into a child widget drawn inside the parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    const Qt::LayoutDirection direction = LanguageContext::layoutDirection();
    ui->msgLabel->setLayoutDirection(direction);
    ui->yesBtn->setLayoutDirection(direction);
    ui->noBtn->setLayoutDirection(direction);

    connect(ui->yesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->noBtn, &QPushButton::clicked, this, &QDialog::reject);
}

SingleLineMsgBox::~SingleLineMsgBox() = default;

int SingleLineMsgBox::question(QWidget *parent, const QString &text)
{
    SingleLineMsgBox box(parent);
    box.setMessage(text);
    return box.exec() == QDialog::Accepted ? 1 : 0;
}

void SingleLineMsgBox::setMessage(const QString &text)
{
    ui->msgLabel->setText(text);
}

void SingleLineMsgBox::mousePressEvent(QMouseEvent *event)
{
    dragging = true;
    pressPoint = event->position().toPoint();
}

void SingleLineMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed spot stays under the pointer.
    if (dragging)
        move(event->globalPosition().toPoint() - pressPoint);
}

void SingleLineMsgBox::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    releasePoint = event->position().toPoint();
}
