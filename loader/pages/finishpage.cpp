/*
 * Shows the closing page of the wizard: each time the page is entered, it renews the look and the
 * thank-you text and then asks for the finish button.
 */
#include "finishpage.h"

#include "ui_finishpage.h"

#include "pagelook.h"
#include "producttexts.h"

FinishPage::FinishPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

FinishPage::~FinishPage() = default;

void FinishPage::initializePage()
{
    removePreviousPages();
    // The form is built on the first entry and kept, since a second setupUi would put another set
    // of widgets on the page.
    if (!ui) {
        ui = std::make_unique<Ui::FinishPage>();
        ui->setupUi(this);
    }
    // The picture comes from the current language resource.
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/finishbg.png); }"));
    PageLook::mirrorPlacement(ui->verticalLayoutWidget_2);
    PageLook::mirror(ui->headerLayout);
    PageLook::mirror(ui->summaryLayout);
    PageLook::mirror(ui->titleLabel);
    PageLook::mirror(ui->summaryLabel);
    PageLook::showLogo(ui->logoLabel);
    ui->summaryLabel->setText(
        tr("Thank you! You have successfully installed the %1 onto your computer.").arg(finishPageString1()));
    useFinishButton();
}

int FinishPage::nextId() const
{
    // QWizard takes -1 as "no page follows".
    return -1;
}
