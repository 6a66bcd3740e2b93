#include "singlelinemsgbox.h"

#include "ui_singlelinemsgbox.h"

#include "focusring.h"
#include "languagecontext.h"
#include "pagelook.h"
#include "windowplacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QShowEvent>

namespace {

// A screen reader announces the box as a question: an alert, which is read with its text
// (the description), rather than a plain dialog.
QAccessibleInterface *questionFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SingleLineMsgBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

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
    // Yes and No read in the language's direction: right to left, Yes stands on the right.
    ui->horizontalLayout->setDirection(direction == Qt::RightToLeft ? QBoxLayout::RightToLeft
                                                                    : QBoxLayout::LeftToRight);

    // The safe answer is the default: Return (and Escape) answer No; Yes takes a click, Tab
    // and Return, or Alt+Y.
    ui->yesBtn->setAutoDefault(true);
    ui->noBtn->setDefault(true);
    ui->noBtn->setFocus(Qt::OtherFocusReason);
    auto *const yesShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Y), this);
    connect(yesShortcut, &QShortcut::activated, ui->yesBtn, &QAbstractButton::click);

    static const bool announcedAsQuestion = [] {
        QAccessible::installFactory(questionFactory);
        return true;
    }();
    Q_UNUSED(announcedAsQuestion);
    FocusRing::attach(ui->yesBtn);
    FocusRing::attach(ui->noBtn);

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
    setAccessibleDescription(text);
}

void SingleLineMsgBox::mousePressEvent(QMouseEvent *event)
{
    // Where the windowing system moves the window itself (always on Wayland) it takes the
    // drag.
    dragging = !WindowPlacement::startSystemMove(this);
    pressPoint = event->position().toPoint();
}

void SingleLineMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed spot stays under the pointer.
    if (dragging)
        move(WindowPlacement::keptOnScreen(this, event->globalPosition().toPoint() - pressPoint,
                                           event->globalPosition().toPoint()));
}

void SingleLineMsgBox::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    releasePoint = event->position().toPoint();
}

void SingleLineMsgBox::showEvent(QShowEvent *event)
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
    // No, unless a caller made the box a notice with its first button alone.
    (ui->noBtn->isHidden() ? ui->yesBtn : ui->noBtn)->setFocus(Qt::OtherFocusReason);
}
