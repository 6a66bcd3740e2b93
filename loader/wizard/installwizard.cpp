#include "installwizard.h"

#include "ui_installwizard.h"

#include "checkdapage.h"
#include "choosepathpage.h"
#include "downloaddapage.h"
#include "finishpage.h"
#include "focusring.h"
#include "gettcdatapage.h"
#include "installdapage.h"
#include "installprodpage.h"
#include "intropage.h"
#include "languagecontext.h"
#include "licensepage.h"
#include "navigatebuttonstate.h"
#include "networkerrorpage.h"
#include "singlelinemsgbox.h"
#include "zwizardpage.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QCloseEvent>
#include <QDebug>
#include <QEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// Button size comes from the language's own button picture, so a language may bring
// larger buttons.
const char SkinTemplate[] =
    "QWidget#InstallWizard{background-image: url(\":/images/wizardbg.png\");}"
    ".QPushButton{background-image: url(\":/images/norbtnbg.png\");border: none;width: %1;height: %2;"
    "font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
    ".QPushButton:hover{background-image: url(\":/images/hlbtnbg.png\");}"
    ".QPushButton:pressed{background-image: url(\":/images/prbtnbg.png\");}"
    ".QPushButton:disabled{background-image: url(\":/images/disbtnbg.png\");color: rgb(64, 64, 64);}";

QLocale usEnglish()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

InstallWizard::InstallWizard(QWidget *parent)
    : FramelessWizard(parent)
{
    Ui::InstallWizard form;
    form.setupUi(this);
    createPages();

    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoCancelButton, true);
    setOption(QWizard::NoDefaultButton, true);
    setOption(QWizard::HaveCustomButton1, true);
    setOption(QWizard::HaveCustomButton2, true);
    FocusRing::attach(button(QWizard::CustomButton1));
    FocusRing::attach(button(QWizard::CustomButton2));

    applySkin();
    connect(this, &QWizard::customButtonClicked, this, &InstallWizard::onCustomButtonClicked);
    // After the wizard has given the new page its own focus: Return then presses the
    // page's default button, and a screen reader announces it.
    connect(this, &QWizard::currentIdChanged, this, [this] {
        ringPageButtons();
        focusDefaultButtonSoon();
    });
}

InstallWizard::~InstallWizard() = default;

void InstallWizard::createPages()
{
    const auto add = [this](int id, ZWizardPage *page, const char *name, bool inUsEnglish) {
        page->setObjectName(QLatin1String(name));
        if (inUsEnglish)
            page->setLocale(usEnglish());
        setPage(id, page);
    };
    // Each page is a child of the wizard; it builds its widgets only when it is entered.
    add(IntroPageId, new IntroPage(this), "introPage", true);
    add(GetTCDataPageId, new GetTCDataPage(this), "gettcdataPage", false);
    add(LicensePageId, new LicensePage(this), "licensePage", false);
    add(CheckDAPageId, new CheckDAPage(this), "checkDAPage", true);
    add(NetworkErrorPageId, new NetworkErrorPage(this), "networkErrorPage", false);
    add(DownloadDAPageId, new DownloadDAPage(this), "downloadDAPage", true);
    add(ChoosePathPageId, new ChoosePathPage(this), "choosePathPage", true);
    add(InstallDAPageId, new InstallDAPage(this), "installDAPage", true);
    add(InstallProdPageId, new InstallProdPage(this), "installProdPage", true);
    add(FinishPageId, new FinishPage(this), "finishPage", true);
}

ZWizardPage *InstallWizard::currentZWizardPage() const
{
    return qobject_cast<ZWizardPage *>(currentPage());
}

void InstallWizard::goNext()
{
    // An advance that arrives under the open question is remembered, not performed.
    nextPending = cancelQuestionOpen;
    if (cancelQuestionOpen || stopping)
        return;
    advance();
}

void InstallWizard::advance()
{
    if (ZWizardPage *const page = currentZWizardPage())
        page->onNext();
    next();
}

void InstallWizard::requestCancel()
{
    if (cancelQuestionOpen)
        return;
    cancelQuestionOpen = true;
    // The question runs its own event loop: downloads and child processes go on and may
    // call goNext meanwhile.
    const int answer = SingleLineMsgBox::question(
        nullptr, tr("Setup is not completed.\nAre you sure you want to cancel?"));
    // Orvisto is ending: the question was ended with the event loops, not answered.
    if (stopping)
        return;
    if (answer == 1) {
        // The flag stays set, so an advance requested from here on is dropped.
        if (ZWizardPage *const page = currentZWizardPage())
            page->onCancel();
        done(1);
        return;
    }
    cancelQuestionOpen = false;
    if (nextPending) {
        nextPending = false;
        advance();
    }
}

void InstallWizard::stopBeforeExit()
{
    if (stopping)
        return;
    stopping = true;
    if (ZWizardPage *const page = currentZWizardPage())
        page->onCancel();
}

void InstallWizard::closeEvent(QCloseEvent *event)
{
    // A close request (the window manager's close, Alt+F4, a session that ends) never closes
    // the window by itself: it is the button that leaves the page, with the question that
    // button asks. Where that button is disabled, while a page's work may not be interrupted,
    // the request is refused, as Escape is. The button is pressed after this event, so that a
    // session manager waiting for the answer is not kept waiting behind the question.
    event->ignore();
    if (!wayOutAvailable()) {
        qDebug() << "[InstallWizard::closeEvent] Ignored a close request: the page cannot be left now";
        return;
    }
    QMetaObject::invokeMethod(this, &InstallWizard::answerCloseRequest, Qt::QueuedConnection);
}

bool InstallWizard::wayOutAvailable() const
{
    // The second button is the way out of every page: Cancel, OK or Finish.
    const QAbstractButton *const wayOut = button(QWizard::CustomButton2);
    return !stopping && secondButtonState && wayOut && !wayOut->isHidden() && wayOut->isEnabled();
}

void InstallWizard::answerCloseRequest()
{
    // The page may have disabled its buttons, or the wizard closed, since the request came.
    if (isVisible() && wayOutAvailable())
        onCustomButtonClicked(QWizard::CustomButton2);
}

void InstallWizard::setWizardValue(const QString &key, const QVariant &value)
{
    values.insert(key, value);
}

QVariant InstallWizard::wizardValue(const QString &key) const
{
    return values.value(key);
}

void InstallWizard::setButtonStates(std::unique_ptr<NavigateButtonState> first,
                                    std::unique_ptr<NavigateButtonState> second)
{
    firstButtonState = std::move(first);
    if (firstButtonState) {
        firstButtonState->setWizard(this);
        firstButtonState->setButton(button(QWizard::CustomButton1));
        firstButtonState->activate();
    }
    secondButtonState = std::move(second);
    if (secondButtonState) {
        secondButtonState->setWizard(this);
        secondButtonState->setButton(button(QWizard::CustomButton2));
        secondButtonState->activate();
    }
    focusDefaultButtonSoon();
}

void InstallWizard::focusDefaultButtonSoon()
{
    // Once the page has set up its buttons: it installs a pair, then may disable one.
    QMetaObject::invokeMethod(this, &InstallWizard::focusDefaultButton, Qt::QueuedConnection);
}

void InstallWizard::focusDefaultButton()
{
    // The default is the first button (Next, I Agree) unless its state hides it or it may not
    // be pressed by a stray Return (Reboot); then the second (Cancel, OK, Finish). A disabled
    // one is left alone. The default takes the focus, so Return presses it.
    QAbstractButton *const first = button(QWizard::CustomButton1);
    QAbstractButton *const second = button(QWizard::CustomButton2);
    const bool firstMayBeDefault = !first->isHidden() && firstButtonState && firstButtonState->isSafeDefault();
    QAbstractButton *const target = firstMayBeDefault ? first : second;
    QAbstractButton *const other = target == first ? second : first;
    if (auto *const otherPush = qobject_cast<QPushButton *>(other))
        otherPush->setDefault(false);
    if (!target->isEnabled() || target->isHidden())
        return;
    if (auto *const targetPush = qobject_cast<QPushButton *>(target))
        targetPush->setDefault(true);
    target->setFocus(Qt::OtherFocusReason);
}

void InstallWizard::ringPageButtons()
{
    // A page's own picture buttons (Browse) show the focus like the wizard's.
    if (QWizardPage *const page = currentPage()) {
        for (QPushButton *pageButton : page->findChildren<QPushButton *>())
            FocusRing::attach(pageButton);
    }
}

void InstallWizard::setButtonStates(NavigateButtonState *first, NavigateButtonState *second)
{
    setButtonStates(std::unique_ptr<NavigateButtonState>(first), std::unique_ptr<NavigateButtonState>(second));
}

void InstallWizard::setButtonsEnabled(bool firstEnabled, bool secondEnabled)
{
    button(QWizard::CustomButton1)->setEnabled(firstEnabled);
    button(QWizard::CustomButton2)->setEnabled(secondEnabled);
    focusDefaultButtonSoon();
}

void InstallWizard::onCustomButtonClicked(int which)
{
    if (which == QWizard::CustomButton1 && firstButtonState)
        firstButtonState->onClicked();
    else if (which == QWizard::CustomButton2 && secondButtonState)
        secondButtonState->onClicked();
}

void InstallWizard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applySkin();
    FramelessWizard::changeEvent(event);
}

void InstallWizard::layOutButtons()
{
    // Only the two custom buttons, at the edge where the language's lines end (the right for
    // a left-to-right language), the first before the second in reading order; the states
    // of each page drive them.
    const Qt::LayoutDirection direction = LanguageContext::layoutDirection();
    if (buttonsLaidOut && direction == buttonDirection)
        return;
    // Laying the buttons out again shows them: a button that a state hides stays hidden.
    QAbstractButton *const first = button(QWizard::CustomButton1);
    QAbstractButton *const second = button(QWizard::CustomButton2);
    const bool firstHidden = buttonsLaidOut && first->isHidden();
    const bool secondHidden = buttonsLaidOut && second->isHidden();
    if (direction == Qt::RightToLeft)
        setButtonLayout({QWizard::CustomButton2, QWizard::CustomButton1, QWizard::Stretch});
    else
        setButtonLayout({QWizard::Stretch, QWizard::CustomButton1, QWizard::CustomButton2});
    first->setHidden(firstHidden);
    second->setHidden(secondHidden);
    buttonsLaidOut = true;
    buttonDirection = direction;
}

void InstallWizard::applySkin()
{
    layOutButtons();
    const QPixmap buttonPicture(QStringLiteral(":/images/norbtnbg.png"));
    setStyleSheet(QString::fromLatin1(SkinTemplate).arg(buttonPicture.width()).arg(buttonPicture.height()));
    // The window takes the outline of the mask picture (rounded corners); a picture
    // without transparency leaves the window rectangular.
    const QPixmap maskPicture(QStringLiteral(":/images/bgmask.png"));
    setMask(maskPicture.mask());
    if (firstButtonState)
        firstButtonState->retranslate();
    if (secondButtonState)
        secondButtonState->retranslate();
}
