#include "intropage.h"

#include "ui_intropage.h"

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "loadersettings.h"
#include "pagelook.h"
#include "producttexts.h"

#include <QAbstractItemView>
#include <QEvent>

namespace {

const char EnglishId[] = "USeng";

} // namespace

IntroPage::IntroPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

IntroPage::~IntroPage() = default;

void IntroPage::initializePage()
{
    // The first page removes nothing: nothing lies before it.
    if (ui)
        return;
    ui = std::make_unique<Ui::IntroPage>();
    ui->setupUi(this);

    // Every row and every text mirrors for a right-to-left language, the language list too.
    PageLook::mirrorPlacement(ui->verticalLayoutWidget);
    PageLook::mirror(ui->titleLayout);
    PageLook::mirror(ui->introLayout);
    PageLook::mirror(ui->horizontalLayout_2);
    PageLook::mirror(ui->horizontalLayout);
    PageLook::mirror(ui->titleLabel);
    PageLook::mirror(ui->introLabel);
    PageLook::mirror(ui->languageHintLabel);
    PageLook::mirror(ui->languageComboBox);
    // The drop-down is a window of its own and would fall back to the platform's font.
    ui->languageComboBox->view()->setFont(ui->languageComboBox->font());

    if (LanguageEnumerator::instance()->count() < 2) {
        ui->languageHintLabel->hide();
        ui->languageComboBox->hide();
    } else {
        fillLanguageList();
    }
    // Connected only after filling, so that filling and preselecting never switch the language.
    connect(ui->languageComboBox, &QComboBox::currentIndexChanged, this, &IntroPage::onLanguageComboboxChanged);

    setTexts();
    useNextCancelButtons(true, true);
}

int IntroPage::nextId() const
{
    if (LoaderSettings::instance()->value(QStringLiteral("IgnoreLicensePage")) == QLatin1String("true"))
        return InstallWizard::CheckDAPageId;
    return InstallWizard::GetTCDataPageId;
}

void IntroPage::fillLanguageList()
{
    const LanguageEnumerator *const languages = LanguageEnumerator::instance();
    const int englishIndex = languages->indexOf(QLatin1String(EnglishId));
    // US English always comes first; the others follow in description order.
    for (int index = 0; index < languages->count(); ++index) {
        const QString description = languages->at(index).description;
        if (index == englishIndex)
            ui->languageComboBox->insertItem(0, description, index);
        else
            ui->languageComboBox->addItem(description, index);
    }
    const int currentIndex = languages->indexOf(LanguageContext::currentLanguage().id);
    ui->languageComboBox->setCurrentIndex(ui->languageComboBox->findData(currentIndex));
}

void IntroPage::setTexts()
{
    // Read afresh each time: after a language switch they come from the new resource.
    const QString prefix = introPageString1();
    const QString product = prodName();
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/introbg.png); } "));
    ui->titleLabel->setText(tr("Welcome to the %1%2 Setup Wizard").arg(prefix, product));
    ui->introLabel->setText(tr("This wizard will help you set up the %1%2 and install the necessary components "
                               "onto your computer.\nIt is recommended that you close all other applications "
                               "before continuing.\nClick Next to continue, or Cancel to exit the Setup Wizard.")
                                .arg(prefix, product));
    ui->languageHintLabel->setText(tr("Change the language for the installation."));
}

void IntroPage::onLanguageComboboxChanged(int index)
{
    bool ok = false;
    const int listIndex = ui->languageComboBox->itemData(index).toInt(&ok);
    if (!ok)
        return;
    // The wizard and this page refresh themselves on the language change events that follow.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->at(listIndex));
}

void IntroPage::changeEvent(QEvent *event)
{
    ZWizardPage::changeEvent(event);
    // The layout direction stays as it was; later pages take the new one when entered.
    if (event->type() == QEvent::LanguageChange && ui)
        setTexts();
}
