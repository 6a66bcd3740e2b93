#include "pagelook.h"

#include "languagecontext.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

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

void PageLook::showLogo(QLabel *logoLabel)
{
    if (!logoLabel)
        return;
    logoLabel->setText(QString());
    logoLabel->setAlignment(Qt::AlignBottom);
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
}
