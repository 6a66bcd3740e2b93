#include "focusring.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>

namespace {

const char RingName[] = "focusRing";

// The skin's colours: white on the azure faces, the dark navy of the dialogs on light ones.
const QColor RingLight(255, 255, 255, 235);
const QColor RingDark(0x0b, 0x25, 0x45, 200);

} // namespace

FocusRing::FocusRing(QAbstractButton *button)
    : QObject(button)
    , button(button)
{
    setObjectName(QLatin1String(RingName));
    button->installEventFilter(this);
}

void FocusRing::attach(QAbstractButton *button)
{
    if (button && !isAttached(button))
        new FocusRing(button);
}

bool FocusRing::isAttached(const QAbstractButton *button)
{
    return button && button->findChild<FocusRing *>(QLatin1String(RingName), Qt::FindDirectChildrenOnly);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != button || event->type() != QEvent::Paint || painting)
        return false;
    // The button paints its picture and caption first; the ring goes over them.
    painting = true;
    QCoreApplication::sendEvent(button, event);
    painting = false;
    if (button->hasFocus())
        paintRing();
    return true;
}

void FocusRing::paintRing() const
{
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = QRectF(button->rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    if (outer.width() < 4 || outer.height() < 4)
        return;
    painter.setPen(QPen(RingDark, 1));
    painter.drawRoundedRect(outer, 4, 4);
    painter.setPen(QPen(RingLight, 1.5));
    painter.drawRoundedRect(outer.adjusted(1.25, 1.25, -1.25, -1.25), 3, 3);
}
