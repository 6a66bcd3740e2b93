#include "pagelook.h"

#include "languagecontext.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace {

const char MirroredPlacementName[] = "mirroredPlacement";

// Keeps a content box mirrored on its page. The wizard gives its pages their width only
// when it lays them out (narrower than the form, inside its page frame), so the place is
// taken again on every resize of the page.
class MirroredPlacement : public QObject
{
public:
    explicit MirroredPlacement(QWidget *contentBox)
        : QObject(contentBox)
        , box(contentBox)
        , formPlace(contentBox->geometry())
    {
        setObjectName(QLatin1String(MirroredPlacementName));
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
        box->move(pageWidth - formPlace.x() - formPlace.width(), formPlace.y());
    }

    QWidget *box;
    QRect formPlace;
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
    if (!contentBox || !contentBox->parentWidget() || !LanguageContext::isRightToLeft())
        return;
    // A page entered again keeps the placement it already has.
    if (contentBox->findChild<QObject *>(QLatin1String(MirroredPlacementName), Qt::FindDirectChildrenOnly))
        return;
    new MirroredPlacement(contentBox);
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
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
}
