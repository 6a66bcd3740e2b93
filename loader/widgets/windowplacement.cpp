/*
 * Computes window positions from the pointer's screen, the window's size and its owner, keeping no
 * state between calls. A drag is first offered to startSystemMove; when that gives false, the
 * caller passes each mouse move through keptOnScreen. A dialog being shown goes through
 * attachToOwner and then centreOverOwner, and both look the owner up afresh with ownerOf. Without
 * a screen or an owner, windows stay where they are or where the caller wanted them.
 */
#include "windowplacement.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// What stays on the screen of a window dragged towards an edge: enough of its background
// to take hold of it again.
const int KeptWidth = 96;
const int KeptHeight = 48;

QScreen *pointerScreen(const QWidget *window, const QPoint &pointer)
{
    // Null when the pointer lies in a gap between screens, hence the two fallbacks.
    if (QScreen *const screen = QGuiApplication::screenAt(pointer))
        return screen;
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

QWidget *WindowPlacement::ownerOf(const QWidget *dialog)
{
    if (dialog->parentWidget())
        return dialog->parentWidget()->window();
    QWidget *const active = QApplication::activeWindow();
    // A dialog that is already active must not be taken for its own owner.
    if (active && active != dialog && active->isVisible())
        return active;
    // On Wayland no window may be active yet (the compositor decides when): the one other
    // visible window, the wizard, is the owner.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != dialog && window->isVisible() && window->isWindow() && !window->parentWidget())
            return window;
    }
    return nullptr;
}

bool WindowPlacement::startSystemMove(QWidget *window)
{
    QWindow *const handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

QPoint WindowPlacement::keptOnScreen(const QWidget *window, const QPoint &topLeft, const QPoint &pointer)
{
    const QScreen *const screen = pointerScreen(window, pointer);
    if (!screen)
        return topLeft;
    const QRect area = screen->availableGeometry();
    const int keptWidth = qMin(KeptWidth, window->width());
    const int keptHeight = qMin(KeptHeight, window->height());
    // With an area from 0 to 1919 and a window 600 wide, x stays between 0 - 600 + 96 = -504 and
    // 1919 + 1 - 96 = 1824; the + 1 is there because QRect::right() is the last pixel inside.
    const int x = qBound(area.left() - window->width() + keptWidth, topLeft.x(), area.right() + 1 - keptWidth);
    const int y = qBound(area.top() - window->height() + keptHeight, topLeft.y(), area.bottom() + 1 - keptHeight);
    return QPoint(x, y);
}

void WindowPlacement::centreOnPointerScreen(QWidget *window)
{
    const QScreen *const screen = pointerScreen(window, QCursor::pos());
    if (!screen)
        return;
    // move() places the frame's corner, so the frame is what gets centred.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void WindowPlacement::attachToOwner(QWidget *dialog)
{
    QWidget *const owner = ownerOf(dialog);
    if (owner && !dialog->parentWidget() && dialog->windowHandle() && owner->windowHandle())
        dialog->windowHandle()->setTransientParent(owner->windowHandle());
}

void WindowPlacement::centreOverOwner(QWidget *dialog)
{
    const QWidget *const owner = ownerOf(dialog);
    if (!owner)
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    dialog->move(frame.topLeft());
}
