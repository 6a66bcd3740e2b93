// Draws the installer's artwork: the pictures built into Orvisto and each sample language's
// own pictures. Everything is painted from code so that the set stays consistent (one
// palette, one light direction) and can be redrawn at other sizes.
//
//   artgen <built-in images folder> <sample languages folder>
//
// The language folder receives <id>/images/*.png for every sample language. Every picture is
// drawn twice: at its own size as name.png and at twice that size as name@2x.png, which Qt
// takes on screens scaled by 1.5 or more, so nothing is upscaled there.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The palette: a deep navy for dark surfaces, an azure for actions and a teal accent.
const QColor Navy(0x0b, 0x25, 0x45);
const QColor NavyLight(0x1b, 0x3a, 0x5c);
const QColor Azure(0x2a, 0x86, 0xd1);
const QColor AzureDark(0x17, 0x5e, 0xa3);
const QColor Teal(0x1f, 0xb3, 0x9a);
const QColor Mist(0xee, 0xf4, 0xfa);
const QColor Steel(0x9f, 0xb3, 0xc8);

// The scale of the pass being drawn: 1, or 2 for the "@2x" pictures. Every drawing function
// works in the picture's own (1x) pixels; the painter scales them.
int drawingScale = 1;

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

bool save(const QImage &image, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    QString fileName = name;
    if (drawingScale != 1)
        fileName.insert(fileName.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(drawingScale));
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!image.save(path, "PNG")) {
        qWarning() << "[artgen] Failed to write" << path;
        return false;
    }
    return true;
}

QImage blank(int width, int height)
{
    QImage image(width * drawingScale, height * drawingScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(drawingScale);
    image.fill(Qt::transparent);
    return image;
}

// The thin azure-to-teal line along the top edge that every surface carries.
void paintAccentStripe(QPainter &painter, const QRectF &rect)
{
    QLinearGradient stripe(rect.topLeft(), rect.topRight());
    stripe.setColorAt(0, Azure);
    stripe.setColorAt(1, Teal);
    painter.fillRect(rect, stripe);
}

// Two soft translucent bands that sweep along the bottom of a page.
void paintBottomWaves(QPainter &painter, int width, int height, int strength)
{
    QPainterPath back;
    back.moveTo(0, height - 46);
    back.cubicTo(width * 0.30, height - 92, width * 0.62, height - 8, width, height - 70);
    back.lineTo(width, height);
    back.lineTo(0, height);
    back.closeSubpath();
    painter.fillPath(back, withAlpha(Azure, strength));

    QPainterPath front;
    front.moveTo(0, height - 18);
    front.cubicTo(width * 0.35, height - 2, width * 0.70, height - 64, width, height - 30);
    front.lineTo(width, height);
    front.lineTo(0, height);
    front.closeSubpath();
    QLinearGradient frontFill(0, 0, width, 0);
    frontFill.setColorAt(0, withAlpha(Teal, strength + 10));
    frontFill.setColorAt(1, withAlpha(AzureDark, strength + 16));
    painter.fillPath(front, frontFill);
}

// A light page surface: white at the top, mist at the bottom, accent stripe, waves.
QImage pageBackground(int width, int height)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, Qt::white);
    body.setColorAt(0.55, QColor(0xf7, 0xfa, 0xfd));
    body.setColorAt(1, Mist);
    painter.fillRect(image.rect(), body);
    // A faint glow behind the header row, where the logo and the title sit.
    QRadialGradient glow(QPointF(60, 30), 260);
    glow.setColorAt(0, withAlpha(Azure, 22));
    glow.setColorAt(1, withAlpha(Azure, 0));
    painter.fillRect(image.rect(), glow);
    paintAccentStripe(painter, QRectF(0, 0, width, 4));
    paintBottomWaves(painter, width, height, 26);
    return image;
}

// The product emblem: a download arrow dropping into a tray, on a round azure badge.
void paintEmblem(QPainter &painter, const QRectF &box, int alpha, bool badge = true)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = qMin(box.width(), box.height());
    const QPointF centre = box.center();
    if (badge) {
        QLinearGradient disc(box.topLeft(), box.bottomRight());
        disc.setColorAt(0, withAlpha(Azure.lighter(112), alpha));
        disc.setColorAt(1, withAlpha(Navy, alpha));
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(centre, size / 2, size / 2);
        // A highlight on the upper half, as if lit from above.
        QLinearGradient shine(box.topLeft(), QPointF(box.left(), centre.y()));
        shine.setColorAt(0, QColor(255, 255, 255, alpha * 70 / 255));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(shine);
        painter.drawEllipse(QRectF(centre.x() - size * 0.42, box.top() + size * 0.06, size * 0.84, size * 0.5));
    }
    const QColor ink = badge ? QColor(255, 255, 255, alpha) : withAlpha(Azure, alpha);
    const qreal unit = size / 16.0;
    QPainterPath arrow;
    arrow.moveTo(centre.x() - unit * 1.3, centre.y() - unit * 5.2);
    arrow.lineTo(centre.x() + unit * 1.3, centre.y() - unit * 5.2);
    arrow.lineTo(centre.x() + unit * 1.3, centre.y() - unit * 0.6);
    arrow.lineTo(centre.x() + unit * 3.6, centre.y() - unit * 0.6);
    arrow.lineTo(centre.x(), centre.y() + unit * 3.2);
    arrow.lineTo(centre.x() - unit * 3.6, centre.y() - unit * 0.6);
    arrow.lineTo(centre.x() - unit * 1.3, centre.y() - unit * 0.6);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(arrow);
    QPen tray(ink, unit * 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tray);
    painter.setBrush(Qt::NoBrush);
    QPainterPath trayPath;
    trayPath.moveTo(centre.x() - unit * 5.0, centre.y() + unit * 1.8);
    trayPath.lineTo(centre.x() - unit * 5.0, centre.y() + unit * 4.8);
    trayPath.lineTo(centre.x() + unit * 5.0, centre.y() + unit * 4.8);
    trayPath.lineTo(centre.x() + unit * 5.0, centre.y() + unit * 1.8);
    painter.drawPath(trayPath);
    painter.restore();
}

// A check mark in a ring, for the finish page.
void paintCheckBadge(QPainter &painter, const QRectF &box, int alpha)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = qMin(box.width(), box.height());
    painter.setPen(QPen(withAlpha(Teal, alpha), size * 0.07));
    painter.setBrush(withAlpha(Teal, alpha / 4));
    painter.drawEllipse(box.center(), size * 0.46, size * 0.46);
    QPainterPath check;
    check.moveTo(box.left() + size * 0.28, box.top() + size * 0.52);
    check.lineTo(box.left() + size * 0.44, box.top() + size * 0.67);
    check.lineTo(box.left() + size * 0.73, box.top() + size * 0.36);
    painter.setPen(QPen(withAlpha(Teal, alpha), size * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    painter.restore();
}

// A parcel with a ribbon, for the product installation page.
void paintParcel(QPainter &painter, const QRectF &box, int alpha)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = qMin(box.width(), box.height());
    const QPointF o = box.topLeft();
    QPolygonF top, left, right;
    top << o + QPointF(s * 0.5, s * 0.08) << o + QPointF(s * 0.92, s * 0.28)
        << o + QPointF(s * 0.5, s * 0.48) << o + QPointF(s * 0.08, s * 0.28);
    left << o + QPointF(s * 0.08, s * 0.28) << o + QPointF(s * 0.5, s * 0.48)
         << o + QPointF(s * 0.5, s * 0.94) << o + QPointF(s * 0.08, s * 0.74);
    right << o + QPointF(s * 0.5, s * 0.48) << o + QPointF(s * 0.92, s * 0.28)
          << o + QPointF(s * 0.92, s * 0.74) << o + QPointF(s * 0.5, s * 0.94);
    painter.setPen(QPen(withAlpha(Navy, alpha / 2), s * 0.012));
    painter.setBrush(withAlpha(Azure.lighter(130), alpha));
    painter.drawPolygon(top);
    painter.setBrush(withAlpha(Azure, alpha));
    painter.drawPolygon(left);
    painter.setBrush(withAlpha(AzureDark, alpha));
    painter.drawPolygon(right);
    painter.setPen(QPen(withAlpha(Teal, alpha + 20), s * 0.05, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(o + QPointF(s * 0.29, s * 0.18), o + QPointF(s * 0.71, s * 0.38));
    painter.drawLine(o + QPointF(s * 0.71, s * 0.38), o + QPointF(s * 0.71, s * 0.84));
    painter.restore();
}

QImage mirrored(const QImage &image, bool mirror)
{
    if (!mirror)
        return image;
    QImage flipped = image.mirrored(true, false);
    flipped.setDevicePixelRatio(image.devicePixelRatio());
    return flipped;
}

// ---- Built into the program -------------------------------------------------------------

QImage wizardBackground()
{
    const int width = 720;
    const int height = 500;
    const int barTop = 450;
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, barTop);
    body.setColorAt(0, Qt::white);
    body.setColorAt(1, Mist);
    painter.fillRect(QRect(0, 0, width, barTop), body);
    // The button bar: a cool grey-blue slab with a lit top edge.
    QLinearGradient bar(0, barTop, 0, height);
    bar.setColorAt(0, QColor(0xe3, 0xeb, 0xf3));
    bar.setColorAt(1, QColor(0xc8, 0xd6, 0xe4));
    painter.fillRect(QRect(0, barTop, width, height - barTop), bar);
    painter.fillRect(QRect(0, barTop, width, 1), QColor(0xb4, 0xc5, 0xd7));
    painter.fillRect(QRect(0, barTop + 1, width, 1), QColor(255, 255, 255, 200));
    paintAccentStripe(painter, QRectF(0, 0, width, 4));
    // The maker's mark at the left of the button bar, engraved into the slab.
    paintEmblem(painter, QRectF(18, barTop + 15, 20, 20), 150);
    QFont mark(QStringLiteral("Liberation Sans"));
    mark.setPixelSize(14);
    mark.setBold(true);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(mark);
    const QRectF markBox(44, barTop + 2, 200, height - barTop - 2);
    painter.setPen(QColor(255, 255, 255, 170));
    painter.drawText(markBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZANDREL"));
    painter.setPen(QColor(0x6f, 0x86, 0x9e));
    painter.drawText(markBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZANDREL"));
    // The window's own edge, following the rounded outline of the mask.
    painter.setPen(QPen(QColor(0x5b, 0x77, 0x94), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 15, 15);
    return image;
}

QImage windowMask()
{
    QImage image = blank(720, 500);
    QPainter painter(&image);
    // No antialiasing: the mask is one bit deep, a pixel is in the window or not.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(0, 0, 720, 500), 15, 15);
    return image;
}

QImage darkDialogBackground(int width, int height)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, NavyLight);
    body.setColorAt(1, Navy);
    painter.fillRect(image.rect(), body);
    QRadialGradient glow(QPointF(width * 0.25, 0), width * 0.9);
    glow.setColorAt(0, withAlpha(Azure, 60));
    glow.setColorAt(1, withAlpha(Azure, 0));
    painter.fillRect(image.rect(), glow);
    paintAccentStripe(painter, QRectF(0, 0, width, 3));
    painter.setPen(QPen(QColor(0x3f, 0x6a, 0x96), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    return image;
}

enum class ButtonLook { Normal, Hover, Pressed, Disabled };

// A rounded button face with a soft vertical gradient and a lit top edge; the text is
// drawn over it by the style sheet.
QImage buttonFace(int width, int height, ButtonLook look, qreal radius)
{
    QColor top = Azure.lighter(108);
    QColor bottom = AzureDark;
    QColor border = AzureDark.darker(125);
    switch (look) {
    case ButtonLook::Normal:
        break;
    case ButtonLook::Hover:
        top = Azure.lighter(125);
        bottom = Azure;
        break;
    case ButtonLook::Pressed:
        top = AzureDark.darker(115);
        bottom = Azure;
        break;
    case ButtonLook::Disabled:
        top = QColor(0xdd, 0xe3, 0xe9);
        bottom = QColor(0xbf, 0xc9, 0xd3);
        border = QColor(0xa5, 0xb1, 0xbd);
        break;
    }
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0.5, 0.5, width - 1, height - 1);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, radius, radius);
    if (look != ButtonLook::Pressed) {
        painter.setPen(QPen(QColor(255, 255, 255, look == ButtonLook::Disabled ? 150 : 90), 1));
        painter.drawLine(QPointF(radius, 1.5), QPointF(width - radius, 1.5));
    }
    return image;
}

// The Browse button: a light face for black text.
QImage browseFace(ButtonLook look)
{
    QColor top(0xfa, 0xfc, 0xfe);
    QColor bottom(0xdb, 0xe5, 0xef);
    QColor border = Steel;
    if (look == ButtonLook::Hover) {
        top = Qt::white;
        bottom = QColor(0xe4, 0xf0, 0xfb);
        border = Azure;
    } else if (look == ButtonLook::Pressed) {
        top = QColor(0xcf, 0xdb, 0xe7);
        bottom = QColor(0xe9, 0xef, 0xf5);
        border = AzureDark;
    }
    QImage image = blank(152, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 19);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 151, 18), 4, 4);
    return image;
}

bool writeBuiltInPictures(const QString &folder)
{
    bool ok = save(wizardBackground(), folder, QStringLiteral("wizardbg.png"));
    ok &= save(windowMask(), folder, QStringLiteral("bgmask.png"));
    const QImage page = pageBackground(720, 450);
    for (const char *name : {"checkdabg.png", "licensebg.png", "choosepathbg.png", "installdabg.png",
                             "downloaddabg.png"})
        ok &= save(page, folder, QLatin1String(name));
    ok &= save(darkDialogBackground(406, 236), folder, QStringLiteral("msgboxbg.png"));
    ok &= save(darkDialogBackground(328, 378), folder, QStringLiteral("filedlgbg.png"));
    ok &= save(buttonFace(122, 30, ButtonLook::Normal, 5), folder, QStringLiteral("nordlgbtnbg.png"));
    ok &= save(buttonFace(122, 30, ButtonLook::Hover, 5), folder, QStringLiteral("hldlgbtnbg.png"));
    ok &= save(buttonFace(122, 30, ButtonLook::Pressed, 5), folder, QStringLiteral("prdlgbtnbg.png"));
    ok &= save(browseFace(ButtonLook::Normal), folder, QStringLiteral("norbrwbtnbg.png"));
    ok &= save(browseFace(ButtonLook::Hover), folder, QStringLiteral("hlbrwbtnbg.png"));
    ok &= save(browseFace(ButtonLook::Pressed), folder, QStringLiteral("prbrwbtnbg.png"));
    return ok;
}

// The suite's window icon: the emblem's badge alone, filling the square. It lies beside the
// built-in pictures, in "icons", so that they stay the pictures the pages and dialogs use.
bool writeIcon(const QString &builtInFolder)
{
    const int size = 64;
    QImage image = blank(size, size);
    QPainter painter(&image);
    paintEmblem(painter, QRectF(1, 1, size - 2, size - 2), 255);
    painter.end();
    return save(image, builtInFolder + QStringLiteral("/../icons"), QStringLiteral("orvisto.png"));
}

// ---- Brought by each language -----------------------------------------------------------

struct LanguageArt
{
    const char *id;
    int buttonWidth;     // wide enough for the longest caption of the language
    bool rightToLeft;    // the decorations move to the side where the text ends
};

// The header logo. The header centres the title in a column that starts 30 pixels down, and
// the logo column is as tall as the picture plus 6, so the emblem sits low in a taller
// picture to line up with the title. The free side faces the title.
QImage logo(bool rightToLeft)
{
    const int width = 56;
    const int height = 73;
    const qreal emblem = 44;
    QImage image = blank(width, height);
    QPainter painter(&image);
    const qreal left = rightToLeft ? width - emblem - 2 : 2;
    paintEmblem(painter, QRectF(left, height - 2 - emblem, emblem, emblem), 255);
    return image;
}

// A page surface with a motif; for right-to-left languages the surface is mirrored and the
// motif moves to the other side, but is itself drawn the right way round.
QImage decoratedPage(void (*decorate)(QPainter &, const QRectF &, int), QRectF where, int alpha,
                     bool rightToLeft)
{
    QImage image = mirrored(pageBackground(720, 450), rightToLeft);
    if (rightToLeft)
        where.moveLeft(image.deviceIndependentSize().width() - where.right());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A halo behind the motif ties it to the page.
    QRadialGradient halo(where.center(), where.width() * 0.75);
    halo.setColorAt(0, withAlpha(Azure, 30));
    halo.setColorAt(1, withAlpha(Azure, 0));
    painter.fillRect(image.rect(), halo);
    decorate(painter, where, alpha);
    return image;
}

void paintEmblemMotif(QPainter &painter, const QRectF &box, int alpha)
{
    paintEmblem(painter, box, alpha);
}

bool writeLanguagePictures(const QString &languagesFolder, const LanguageArt &art)
{
    const QString folder = languagesFolder + QLatin1Char('/') + QLatin1String(art.id) + QStringLiteral("/images");
    const int buttonHeight = 32;
    bool ok = save(logo(art.rightToLeft), folder, QStringLiteral("logo.png"));
    // The motifs sit low on the side where no text runs, below the language list.
    const QRectF motif(548, 236, 150, 150);
    // The intro page keeps its language list on the left in every language, so its motif
    // stays on the right, clear of the list.
    ok &= save(decoratedPage(paintEmblemMotif, motif.translated(0, 14), 60, false), folder,
               QStringLiteral("introbg.png"));
    ok &= save(decoratedPage(paintCheckBadge, motif, 110, art.rightToLeft), folder, QStringLiteral("finishbg.png"));
    ok &= save(decoratedPage(paintParcel, motif, 70, art.rightToLeft), folder, QStringLiteral("installprodbg.png"));
    ok &= save(buttonFace(art.buttonWidth, buttonHeight, ButtonLook::Normal, 6), folder, QStringLiteral("norbtnbg.png"));
    ok &= save(buttonFace(art.buttonWidth, buttonHeight, ButtonLook::Hover, 6), folder, QStringLiteral("hlbtnbg.png"));
    ok &= save(buttonFace(art.buttonWidth, buttonHeight, ButtonLook::Pressed, 6), folder, QStringLiteral("prbtnbg.png"));
    ok &= save(buttonFace(art.buttonWidth, buttonHeight, ButtonLook::Disabled, 6), folder, QStringLiteral("disbtnbg.png"));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        qWarning() << "[artgen] Usage: artgen <built-in images folder> <sample languages folder>";
        return 2;
    }
    bool ok = true;
    for (const int scale : {1, 2}) {
        drawingScale = scale;
        ok &= writeBuiltInPictures(arguments.at(1));
        ok &= writeIcon(arguments.at(1));
        const LanguageArt languages[] = {{"USeng", 120, false}, {"DEger", 144, false}, {"ILheb", 120, true}};
        for (const LanguageArt &art : languages)
            ok &= writeLanguagePictures(arguments.at(2), art);
    }
    return ok ? 0 : 1;
}
