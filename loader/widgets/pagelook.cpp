#include "pagelook.h"

#include "languagecontext.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace {

const char ContentPlacementName[] = "contentPlacement";

// Keeps a content box inside its page. The wizard gives its pages their width only when it
// lays them out, narrower than the form (inside its page frame), so the place is taken again
// on every resize of the page. A box as wide as the form would then overrun the page's right
// edge: it is narrowed so that the form's left margin stays free on the right as well. For a
// right-to-left language the box is mirrored, so mirrored rows keep the same margins.
class ContentPlacement : public QObject
{
public:
    ContentPlacement(QWidget *contentBox, bool mirrored)
        : QObject(contentBox)
        , box(contentBox)
        , formPlace(contentBox->geometry())
        , mirrored(mirrored)
    {
        setObjectName(QLatin1String(ContentPlacementName));
        box->parentWidget()->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == box->parentWidget())
            place();
        return false;
    }

private:
    void place()
    {
        const int pageWidth = box->parentWidget()->width();
        int width = formPlace.width();
        if (formPlace.x() + width > pageWidth)
            width = qMax(0, pageWidth - 2 * formPlace.x());
        const int x = mirrored ? pageWidth - formPlace.x() - width : formPlace.x();
        box->setGeometry(x, formPlace.y(), width, formPlace.height());
    }

    QWidget *box;
    QRect formPlace;
    bool mirrored;
};

} // namespace

void PageLook::setPageBackground(QWidget *page, const QString &styleSheet)
{
    if (page && page->parentWidget())
        page->parentWidget()->setStyleSheet(styleSheet);
}

void PageLook::mirror(QBoxLayout *layout)
{
    if (layout)
        layout->setDirection(LanguageContext::isRightToLeft() ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
}

void PageLook::mirror(QWidget *widget)
{
    if (widget)
        widget->setLayoutDirection(LanguageContext::layoutDirection());
}

void PageLook::mirrorPlacement(QWidget *contentBox)
{
    if (!contentBox || !contentBox->parentWidget())
        return;
    // A page entered again keeps the placement it already has.
    if (contentBox->findChild<QObject *>(QLatin1String(ContentPlacementName), Qt::FindDirectChildrenOnly))
        return;
    new ContentPlacement(contentBox, LanguageContext::isRightToLeft());
}

QString PageLook::dialogStyleSheet(const QString &objectName, const QString &backgroundPicture)
{
    static const char Template[] =
        "QWidget#%1{background-image: url(\":/images/%2\");}"
        "QPushButton{background-image: url(\":/images/nordlgbtnbg.png\");border: none;width: %3;height: %4;"
        "font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
        "QPushButton:hover{background-image: url(\":/images/hldlgbtnbg.png\");}"
        "QPushButton:pressed{background-image: url(\":/images/prdlgbtnbg.png\");}";
    const QPixmap buttonPicture(QStringLiteral(":/images/nordlgbtnbg.png"));
    return QString::fromLatin1(Template)
        .arg(objectName, backgroundPicture)
        .arg(buttonPicture.width())
        .arg(buttonPicture.height());
}

void PageLook::showLogo(QLabel *logoLabel)
{
    if (!logoLabel)
        return;
    logoLabel->setText(QString());
    logoLabel->setAlignment(Qt::AlignBottom);
    // On a scaled screen the twice-as-large picture, when the language brings one, so the
    // logo is not upscaled.
    const QString twice = QStringLiteral(":/images/logo@2x.png");
    if (logoLabel->devicePixelRatioF() > 1 && QFile::exists(twice)) {
        QPixmap logo(twice);
        logo.setDevicePixelRatio(2);
        logoLabel->setPixmap(logo);
        return;
    }
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
}
