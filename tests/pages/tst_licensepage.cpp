// The licence page: the built-in terms document when fetching is off, the fetched document
// otherwise, links handed to the desktop services, and "I Agree" leading to the check page.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "loadersettings.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

using namespace WizardTest;

// Stands in for the system's web browser: records every address it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in order and with repeats, so a link opened twice shows up as two entries.
    QList<QUrl> opened;

public slots:
    // Called by its name through QDesktopServices, which needs a slot named "open" that takes a
    // QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The tests share one order of steps: useSettings() loads the settings, the wizard is built,
// document values and the start page are set, and only then is the wizard shown. QWizard enters
// its start page when it is first shown, so a value or start id set later would miss that entry.
class LicensePageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        // On Unix Qt takes its temporary directory from TMPDIR, so temporary files created through
        // Qt land in temp and disappear with it.
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        QVERIFY(useCurrentLanguage());
    }
    void init()
    {
        failOnUnexpectedWarnings();
    }

    void showsTheBuiltInDocumentWhenFetchingIsOff();
    void showsTheFetchedDocument_data();
    void showsTheFetchedDocument();
    void hasTheLookOfItsForm();
    void agreeingLeadsToTheCheckPage();
    void clickedLinkGoesToTheDesktopServices();

private:
    // Writes the given XML elements behind NoDASetup into a settings file and loads it. An empty
    // array leaves NoDASetup as the only setting. The file name is the same each time, so a call
    // replaces the settings of the one before.
    void useSettings(const QByteArray &settings);
    // The browser belongs to the licence page and lives only as long as the wizard; the result is
    // null if the page has no such child.
    QTextBrowser *viewer(InstallWizard &wizard) const;

    QTemporaryDir temp;
};

void LicensePageTest::useSettings(const QByteArray &settings)
{
    const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(writeFile(cfg, "<OrvistoCfg><NoDASetup>true</NoDASetup>" + settings + "</OrvistoCfg>"));
    QVERIFY(LoaderSettings::instance()->set_file(cfg));
}

QTextBrowser *LicensePageTest::viewer(InstallWizard &wizard) const
{
    return wizard.page(InstallWizard::LicensePageId)->findChild<QTextBrowser *>(QStringLiteral("licenseEdit"));
}

void LicensePageTest::showsTheBuiltInDocumentWhenFetchingIsOff()
{
    useSettings("<IgnoreDownlaodTC>true</IgnoreDownlaodTC>");
    InstallWizard wizard;
    // A value left in the store must not replace the built-in document.
    wizard.setWizardValue(QStringLiteral("tcHTMLData"), QStringLiteral("<p>stale</p>"));
    // Starts one page ahead of the licence, so the wizard has to move on by itself, without a
    // click; the wait below allows for that.
    wizard.setStartId(InstallWizard::GetTCDataPageId);
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::LicensePageId), EventTimeoutMs);

    const QTextDocument *document = viewer(wizard)->document();
    const QString text = document->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("END USER LICENSE AGREEMENT AND PRIVACY NOTICE")), qPrintable(text.left(80)));
    QVERIFY(text.contains(QStringLiteral("PRIVACY NOTICE\nThis Privacy Notice explains")));
    QVERIFY(!text.contains(QStringLiteral("stale")));
    // The toolkit's rich-text form: Arial with a bold body, headings in 10 pt bold, paragraphs
    // in 9 pt normal weight, and no links.
    int paragraphs = 0;
    // Blocks are the paragraphs, and fragments are the runs of equal format within them, so a
    // single differing word in a paragraph is checked as well.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            QVERIFY2(format.fontFamilies().toStringList().contains(QStringLiteral("Arial")), qPrintable(block.text()));
            QVERIFY2(!format.isAnchor(), qPrintable(block.text()));
            // fontPointSize() gives 0 where no point size is set, so text that merely inherits its
            // size fails the check below.
            const qreal size = format.fontPointSize();
            QVERIFY2(size == 9 || size == 10, qPrintable(block.text()));
            // The size decides the weight: a 10 point run must be bold, a 9 point run normal.
            QCOMPARE(format.fontWeight(), size == 10 ? int(QFont::Bold) : int(QFont::Normal));
        }
        ++paragraphs;
    }
    // An empty document would pass the loop without a single check; the minimum count rules that
    // out.
    QVERIFY2(paragraphs > 60, qPrintable(QString::number(paragraphs)));
}

void LicensePageTest::showsTheFetchedDocument_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Umlauts, a dash and Hebrew letters have to come through the store and the HTML viewer
    // unchanged.
    const QString accents = QStringLiteral("<p>Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u05e9\u05dc\u05d5\u05dd</p>");
    // The settings are empty here, so IgnoreDownlaodTC is absent, and an absent element counts as
    // "not true".
    QTest::newRow("fetched document") << QByteArray() << accents
                                      << QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u05e9\u05dc\u05d5\u05dd");
    QTest::newRow("True with a capital T is not true")
        << QByteArray("<IgnoreDownlaodTC>True</IgnoreDownlaodTC>") << QStringLiteral("<b>fetched</b>")
        << QStringLiteral("fetched");
    // Nothing was fetched: the viewer shows the empty value, not the built-in document.
    QTest::newRow("nothing stored") << QByteArray() << QString() << QString();
}

void LicensePageTest::showsTheFetchedDocument()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    useSettings(settings);
    InstallWizard wizard;
    // A null string stands for "never stored", so the value is left unset for that row instead of
    // being set to an empty text.
    if (!stored.isNull())
        wizard.setWizardValue(QStringLiteral("tcHTMLData"), stored);
    wizard.setStartId(InstallWizard::LicensePageId);
    wizard.show();
    // No waiting here: the document has to be in the viewer by the time show() returns.
    QCOMPARE(viewer(wizard)->toPlainText(), shown);
}

void LicensePageTest::hasTheLookOfItsForm()
{
    useSettings("<IgnoreDownlaodTC>true</IgnoreDownlaodTC>");
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::LicensePageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::LicensePageId);
    QCOMPARE(page->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/licensebg.png); }"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
             QStringLiteral("You must agree to this End User License Agreement before you can use this software. "
                            "Or click Cancel to abort the installation."));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Setup Wizard"));
    auto *logo = page->findChild<QLabel *>(QStringLiteral("logoLabel"));
    QCOMPARE(logo->text(), QString());
    // Exactly the bottom flag, with no horizontal flag beside it.
    QCOMPARE(logo->alignment(), Qt::AlignBottom);
    QTextBrowser *browser = viewer(wizard);
    QVERIFY(browser->isReadOnly());
    QVERIFY(browser->openExternalLinks());
    // Both properties are needed: openExternalLinks() sends links to the desktop services only
    // while openLinks() lets the browser act on clicks at all.
    QVERIFY(browser->openLinks());
    QCOMPARE(browser->minimumSize(), QSize(650, 264));
    // The whole viewer lies on the visible page, so its scroll bar reaches the last line.
    const QRect onPage(browser->mapTo(page, QPoint(0, 0)), browser->size());
    // Position and size go into the message, as "x,y widthxheight", to show on which side the
    // viewer sticks out.
    QVERIFY2(page->rect().contains(onPage), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(onPage.x()).arg(onPage.y())
                                                           .arg(onPage.width()).arg(onPage.height())));
}

void LicensePageTest::agreeingLeadsToTheCheckPage()
{
    useSettings("<IgnoreDownlaodTC>true</IgnoreDownlaodTC>");
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::LicensePageId);
    wizard.show();
    // Attached after show(), so entering the licence page is not recorded and the first entry is
    // the move caused by the click.
    QSignalSpy moves(&wizard, &QWizard::currentIdChanged);
    QVERIFY(moves.isValid());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("I Agree"));
    QVERIFY(firstButton(wizard)->isEnabled());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(secondButton(wizard)->isEnabled());
    QTest::mouseClick(firstButton(wizard), Qt::LeftButton);
    QVERIFY(!moves.isEmpty());
    // Only the first move is compared, so the check page may already have led on to another page.
    QCOMPARE(moves.first().first().toInt(), int(InstallWizard::CheckDAPageId));
}

void LicensePageTest::clickedLinkGoesToTheDesktopServices()
{
    useSettings(QByteArray());
    UrlRecorder browser;
    // The handler applies to the whole process: https addresses now go to the recorder instead of
    // starting a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    InstallWizard wizard;
    wizard.setWizardValue(QStringLiteral("tcHTMLData"),
                          QStringLiteral("<p>Read the <a href=\"https://terms.example/privacy?v=2\">privacy "
                                         "notice</a> online.</p>"));
    wizard.setStartId(InstallWizard::LicensePageId);
    wizard.show();
    QTextBrowser *view = viewer(wizard);
    // The position of the link is read from the laid-out text below, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    QTextCursor cursor = view->document()->find(QStringLiteral("privacy notice"));
    QVERIFY(!cursor.isNull());
    // find() selects the match, and setPosition() drops the selection and puts the cursor inside
    // the word. "Read the " has 9 characters, so the match starts at 9 and the cursor goes to 12,
    // away from the edge of the link.
    cursor.setPosition(cursor.selectionStart() + 3);
    const QPoint onLink = view->cursorRect(cursor).center();
    // Proves the aim before the click, so a missed link is not mistaken for one that was not
    // handed on.
    QCOMPARE(view->anchorAt(onLink), QStringLiteral("https://terms.example/privacy?v=2"));
    // cursorRect() and anchorAt() use viewport coordinates, so the click goes to the viewport and
    // not to the browser widget around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    // Removed before the comparisons below, because a failed one leaves the function and destroys
    // the recorder that the handler points to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://terms.example/privacy?v=2"))});
    // The page stays; the document is not replaced by the link's target.
    QCOMPARE(wizard.currentId(), int(InstallWizard::LicensePageId));
    QVERIFY(view->toPlainText().startsWith(QStringLiteral("Read the privacy notice online.")));
}

QTEST_MAIN(LicensePageTest)
#include "tst_licensepage.moc"
