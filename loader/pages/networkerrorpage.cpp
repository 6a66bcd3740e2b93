/*
 * Tells the user about the failed connection and leaves only Cancel usable. The form is built
 * once, while its look, hint and log view are renewed on each entry.
 */
#include "networkerrorpage.h"

#include "ui_networkerrorpage.h"

#include "installwizard.h"
#include "pagelook.h"
#include "wizardlog.h"

NetworkErrorPage::NetworkErrorPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

// Must stay in this file: deleting the form needs its complete type from ui_networkerrorpage.h.
NetworkErrorPage::~NetworkErrorPage() = default;

void NetworkErrorPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::NetworkErrorPage>();
        ui->setupUi(this);
    }
    // Reads widgets through ui, so it has to follow setupUi.
    decorate();
    useNextCancelButtons(false, true);
}

int NetworkErrorPage::nextId() const
{
    return InstallWizard::ChoosePathPageId;
}

void NetworkErrorPage::decorate()
{
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/checkdabg.png); }"));
    PageLook::mirrorPlacement(ui->verticalLayoutWidget_2);
    PageLook::mirror(ui->headerLayout);
    PageLook::mirror(ui->hintLayout);
    PageLook::mirror(ui->titleLabel);
    PageLook::mirror(ui->hintLabel);
    PageLook::showLogo(ui->logoLabel);
    // tr() runs on each entry, so the hint follows the language installed at that moment, even
    // when the form was built under another.
    ui->hintLabel->setText(tr("A connection error has occurred. Please make sure that your computer is connected to "
                              "the Internet and that no applications are restricting communication through port 80 "
                              "such as a firewall, anti-virus or anti-spyware application."));
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardOnly);
}
