// Where the frameless windows go: the wizard opens centred on the screen that holds the
// pointer, the dialogs over the window they belong to, and a window dragged by its
// background never leaves the screens entirely.
#pragma once

#include <QPoint>

class QWidget;

class WindowPlacement
{
public:
    // Hands the drag of the window under the pointer to the windowing system, which is the
    // only way a window can be moved on Wayland. False where the system refuses (X11
    // without a window manager, the offscreen platform): the caller then moves the window
    // itself.
    static bool startSystemMove(QWidget *window);

    // The position closest to topLeft at which at least a part of the window's background
    // (kept wide and tall enough to be grabbed again) lies on the screen that holds the
    // pointer, at the global position pointer.
    static QPoint keptOnScreen(const QWidget *window, const QPoint &topLeft, const QPoint &pointer);

    // Centres the window on the available area of the screen that holds the pointer.
    static void centreOnPointerScreen(QWidget *window);

    // The window a dialog belongs to: its parent's window, else the application's active
    // window, else the first other visible window (Wayland may have activated none yet);
    // none when there is no other window.
    static QWidget *ownerOf(const QWidget *dialog);

    // Makes a dialog without a parent transient for the window it belongs to, so that a
    // compositor that places windows itself (Wayland) places it over that window. The
    // dialog must have its native window.
    static void attachToOwner(QWidget *dialog);

    // Centres a dialog over the window it belongs to.
    static void centreOverOwner(QWidget *dialog);

    WindowPlacement() = delete;
};
