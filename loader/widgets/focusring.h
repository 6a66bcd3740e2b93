// The skin's focus mark for picture buttons: the button pictures have no focus state of
// their own, so a ring is painted over the picture while the button has the keyboard focus.
// The ring has a light and a dark line, so it shows on dark and on light button faces.
#pragma once

#include <QObject>

class QAbstractButton;

class FocusRing : public QObject
{
    Q_OBJECT

public:
    // Gives the button the ring (once; a button that has it keeps the one it has). The ring
    // is owned by the button.
    static void attach(QAbstractButton *button);

    // True when the button carries the ring.
    static bool isAttached(const QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QAbstractButton *button);
    void paintRing() const;

    QAbstractButton *button;
    bool painting = false;
};
