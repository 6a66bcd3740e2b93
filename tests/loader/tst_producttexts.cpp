// The product texts come from ":/ProdCfg.xml" of whichever language resource is registered
// at the moment of the call.
#include "producttexts.h"

#include <QRegularExpression>
#include <QResource>
#include <QtTest>

namespace {

// The build has to define ZANDREL_LANGUAGE_FIXTURES as a string literal, because QStringLiteral
// accepts nothing else.
const QString FixtureFolder = QStringLiteral(ZANDREL_LANGUAGE_FIXTURES);

// Registering and unregistering must use the same path, so both build it here: "USeng" gives the
// fixture folder plus "/OrvistoUSeng.rcc".
QString fixtureResource(const QString &id)
{
    return FixtureFolder + QStringLiteral("/Orvisto%1.rcc").arg(id);
}

} // namespace

class TestProductTexts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textsOfTheRegisteredResource_data();
    void textsOfTheRegisteredResource();
    void textsFollowARegistrationChange();
    void missingFileGivesEmptyTextsAndWarnings();

private:
    // Path of the resource that cleanup() has to unregister, empty when there is none.
    QString m_registered;
};

void TestProductTexts::init()
{
    // QtTest drops this setting after a test function, so it is made again before each one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestProductTexts::cleanup()
{
    // A failed check returns early from the test function, but cleanup() still runs, so the next
    // test does not find these texts still registered.
    if (!m_registered.isEmpty())
        QResource::unregisterResource(m_registered);
    m_registered.clear();
}

void TestProductTexts::textsOfTheRegisteredResource_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all five texts")
        << "USeng"
        << QStringList{"Alpha Tool", "Alpha Download System", "Maker ", "Maker ", "Maker Alpha Tool plug-in"};
    // Only the system name falls back: the empty intro text in third place is expected to stay
    // empty.
    QTest::newRow("empty system name falls back to the product name")
        << "DEger"
        << QStringList{"Beta Werkzeug", "Beta Werkzeug", "", "Hersteller ", "das Beta-Werkzeug"};
}

void TestProductTexts::textsOfTheRegisteredResource()
{
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    QVERIFY(QResource::registerResource(fixtureResource(id)));
    m_registered = fixtureResource(id);

    QCOMPARE(prodName(), expected.at(0));
    QCOMPARE(systemName(), expected.at(1));
    QCOMPARE(introPageString1(), expected.at(2));
    QCOMPARE(installProdPageString1(), expected.at(3));
    QCOMPARE(finishPageString1(), expected.at(4));
}

void TestProductTexts::textsFollowARegistrationChange()
{
    QVERIFY(QResource::registerResource(fixtureResource(QStringLiteral("USeng"))));
    QCOMPARE(prodName(), QStringLiteral("Alpha Tool"));
    // Both resources supply ":/ProdCfg.xml", so the first has to go before the second can be seen
    // for certain. A text cached from the first read would show up as "Alpha Tool" below.
    QVERIFY(QResource::unregisterResource(fixtureResource(QStringLiteral("USeng"))));
    QVERIFY(QResource::registerResource(fixtureResource(QStringLiteral("DEger"))));
    m_registered = fixtureResource(QStringLiteral("DEger"));
    QCOMPARE(prodName(), QStringLiteral("Beta Werkzeug"));
    QCOMPARE(finishPageString1(), QStringLiteral("das Beta-Werkzeug"));
}

void TestProductTexts::missingFileGivesEmptyTextsAndWarnings()
{
    // A language resource without ProdCfg.xml: every read warns once and gives nothing.
    QVERIFY(QResource::registerResource(fixtureResource(QStringLiteral("NOcfg"))));
    m_registered = fixtureResource(QStringLiteral("NOcfg"));
    const char *warning = "[IniXmlReader::set_file] Failed to open the DA configuration file \":/ProdCfg.xml\"";
    // One ignoreMessage() covers one warning, and one that never arrives fails the test. Five
    // therefore demand exactly one warning from the five reads below, each of which has to try the
    // file again.
    for (int i = 0; i < 5; ++i)
        QTest::ignoreMessage(QtWarningMsg, warning);

    QCOMPARE(prodName(), QString());
    QCOMPARE(systemName(), QString());
    QCOMPARE(introPageString1(), QString());
    QCOMPARE(installProdPageString1(), QString());
    QCOMPARE(finishPageString1(), QString());
}

QTEST_GUILESS_MAIN(TestProductTexts)
#include "tst_producttexts.moc"
