#include "framelesswizard.h"

#include "windowplacement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>

FramelessWizard::FramelessWizard(QWidget *parent)
    : QWizard(parent, Qt::WindowFlags())
{
    setWizardStyle(QWizard::ModernStyle);
    // Keep the dialog window type: a bare frameless flag would make the wizard a child
    // widget whenever it is given a parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

bool FramelessWizard::event(QEvent *event)
{
    // The dialog would reject itself on Escape; the setup is only left through its buttons.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QWizard::event(event);
}

void FramelessWizard::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no child took arrive here: the background and the labels. Where
    // the windowing system moves the window itself (always on Wayland) it takes the drag.
    dragging = !WindowPlacement::startSystemMove(this);
    pressPos = event->position().toPoint();
}

void FramelessWizard::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void FramelessWizard::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging)
        move(WindowPlacement::keptOnScreen(this, event->globalPosition().toPoint() - pressPos,
                                           event->globalPosition().toPoint()));
}

void FramelessWizard::showEvent(QShowEvent *event)
{
    // Bring the window to the front once. The dialog's own show handling is skipped on
    // purpose: it would centre the window again on every show. The first show places it on
    // the screen the user is looking at, the one with the pointer.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved))
        WindowPlacement::centreOnPointerScreen(this);
    QWidget::showEvent(event);
    raise();
    activateWindow();
}
