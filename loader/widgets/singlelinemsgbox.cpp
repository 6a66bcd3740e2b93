#include "singlelinemsgbox.h"

#include "ui_singlelinemsgbox.h"

#include "languagecontext.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {

// The buttons take the size of their normal-state picture; hover and pressed pictures
// must have the same size.
const char SkinTemplate[] =
    "QWidget#SingleLineMsgBox{background-image: url(\":/images/msgboxbg.png\");}"
    "QPushButton{background-image: url(\":/images/nordlgbtnbg.png\");border: none;width: %1;height: %2;"
    "font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
    "QPushButton:hover{background-image: url(\":/images/hldlgbtnbg.png\");}"
    "QPushButton:pressed{background-image: url(\":/images/prdlgbtnbg.png\");}";

} // namespace

SingleLineMsgBox::SingleLineMsgBox(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(std::make_unique<Ui::SingleLineMsgBox>())
{
    ui->setupUi(this);

    const QPixmap buttonPicture(QStringLiteral(":/images/nordlgbtnbg.png"));
    setStyleSheet(QString::fromLatin1(SkinTemplate).arg(buttonPicture.width()).arg(buttonPicture.height()));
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
