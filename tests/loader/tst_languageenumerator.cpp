// Which language files count as installed languages, how they are ordered, and which one is
// chosen at start-up.
#include "inixmlreader.h"
#include "testfiles.h"
#include "languageenumerator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A settings file with the given default id and, per language, "id=description[=direction]".
QString settingsXml(const QString &defaultId, const QStringList &languages)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistoCfg>\n");
    // A null id leaves the element out, so the settings name no default at all. An empty but
    // non-null id would still write an empty element.
    if (!defaultId.isNull())
        xml += QStringLiteral("<DefaultLanguageIdentifier>%1</DefaultLanguageIdentifier>\n").arg(defaultId);
    xml += QStringLiteral("<LanguageInfo>\n");
    for (const QString &language : languages) {
        // "SAara=Arabic=righttoleft" gives three parts, a bare "FRfre" gives one. Splitting yields
        // at least one part even for an empty string, so at(0) is in range. An equals sign inside
        // a description would push the rest of it into the direction.
        const QStringList parts = language.split(QLatin1Char('='));
        // The id becomes the element's name and nothing here is escaped, so ids must be valid XML
        // names and descriptions must not contain markup characters such as "&" or "<".
        xml += QStringLiteral("<%1>").arg(parts.at(0));
        if (parts.size() > 1 && !parts.at(1).isEmpty())
            xml += QStringLiteral("<Description>%1</Description>").arg(parts.at(1));
        // Written exactly as given, blanks and letter case included; the rows with " RightToLeft"
        // and "righttoleft" depend on that.
        if (parts.size() > 2)
            xml += QStringLiteral("<TextDirection>%1</TextDirection>").arg(parts.at(2));
        xml += QStringLiteral("</%1>\n").arg(parts.at(0));
    }
    xml += QStringLiteral("</LanguageInfo>\n</OrvistoCfg>\n");
    return xml;
}

using TestFiles::writeFile;

// Collects the ids in index order, so comparing the result with a list checks the sorting as well
// as the selection.
QStringList idsOf(const LanguageEnumerator &enumerator)
{
    QStringList ids;
    for (int i = 0; i < enumerator.count(); ++i)
        ids << enumerator.at(i).id;
    return ids;
}

// The outer quotation marks belong to the expected text: ignoreMessage() matches a plain string
// whole, so the wording here has to agree with the message to the letter.
QString defaultIdWarning(const QString &id)
{
    return QStringLiteral("\"[LanguageEnumerator setupDefaultLanguage] The default langauge: %1"
                          " is not in the supported languages list.\"").arg(id);
}

} // namespace

// Checks the list of languages against folders built on the spot. The tests share no fields: each
// makes its own temporary folder, reads the settings written there and builds the enumerator from
// both, in that order. The _data() functions fill the tables, and Qt Test runs the matching test
// once per row.
class TestLanguageEnumerator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void languagesFound_data();
    void languagesFound();
    void recordFields_data();
    void recordFields();
    void namedPipeIsNoTranslation();
    void lookUps();

private:
    // Creates the files and folders in a fresh folder and writes Orvisto.cfg there.
    bool makeFolder(QTemporaryDir &dir, const QStringList &files, const QStringList &folders,
                    const QString &settings);
};

// Qt Test drops the patterns after every test function or row, so they are set here and not once
// for the whole run. A warning announced with ignoreMessage() is consumed first and does not fail
// the test.
void TestLanguageEnumerator::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// The language files hold a single "x", so the languages expected by the tests have to be found by
// name and kind of entry, not by content. Stops with false at the first failure, for instance when
// a folder's name is already taken by a file. The caller keeps dir, whose destruction deletes the
// folder.
bool TestLanguageEnumerator::makeFolder(QTemporaryDir &dir, const QStringList &files,
                                        const QStringList &folders, const QString &settings)
{
    if (!dir.isValid())
        return false;
    for (const QString &name : files) {
        if (!writeFile(dir.filePath(name), QByteArray("x")))
            return false;
    }
    for (const QString &name : folders) {
        if (!QDir(dir.path()).mkdir(name))
            return false;
    }
    return writeFile(dir.filePath(QStringLiteral("Orvisto.cfg")), settings.toUtf8());
}

// The values streamed into a row must follow the order and types of the columns below. An
// expectedCurrent of -1 stands for no current language, and an empty expectedWarning means that a
// warning fails the row.
void TestLanguageEnumerator::languagesFound_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("expectedIds");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<QString>("expectedWarning");

    // Left null, not merely empty: settingsXml() then omits the default language element.
    const QString noDefault;
    const QString noWarning;
    // A default is configured here, yet with no languages at all no warning is expected.
    QTest::newRow("no language files")
        << QStringList() << QStringList() << QStringLiteral("USeng") << QStringList()
        << QStringList() << -1 << noWarning;
    QTest::newRow("USeng without translation is offered")
        << QStringList{"OrvistoUSeng.rcc"} << QStringList() << noDefault << QStringList()
        << QStringList{"USeng"} << 0 << noWarning;
    QTest::newRow("another language without translation is dropped")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoFRfre.rcc", "OrvistoFRfre.qm"}
        << QStringList() << noDefault << QStringList()
        << QStringList{"FRfre", "USeng"} << 0 << noWarning;
    // Each name misses the pattern in one way: id length, a suffix after ".rcc", a prefix before
    // "Orvisto". OrvistoDEger.qm is well named but has no resource file beside it.
    QTest::newRow("six or four characters are no language id")
        << QStringList{"OrvistoUSengX.rcc", "OrvistoUSengX.qm", "OrvistoUSen.rcc", "OrvistoUSen.qm",
                       "OrvistoDEger.rcc.bak", "XOrvistoDEger.rcc", "OrvistoDEger.qm"}
        << QStringList() << noDefault << QStringList() << QStringList() << -1 << noWarning;
    // The translation is a real file, so what keeps DEger out is that its resource is a folder.
    QTest::newRow("a folder named like a resource file is no language")
        << QStringList{"OrvistoDEger.qm"} << QStringList{"OrvistoDEger.rcc", "OrvistoUSeng.rcc"}
        << noDefault << QStringList() << QStringList() << -1 << noWarning;
    // DEger is dropped as if it had no translation; USeng stays because it needs none.
    QTest::newRow("a folder named like a translation is no translation")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc"} << QStringList{"OrvistoDEger.qm", "OrvistoUSeng.qm"}
        << noDefault << QStringList() << QStringList{"USeng"} << 0 << noWarning;
    // First letters by code unit: B is 66, Z is 90, a is 97 and Ä is 196, hence Banana, Zebra,
    // apple, Äpfel. A locale-aware order would put apple next to Äpfel.
    QTest::newRow("descriptions sort by code units, not by locale")
        << QStringList{"OrvistoAAaaa.rcc", "OrvistoAAaaa.qm", "OrvistoBBbbb.rcc", "OrvistoBBbbb.qm",
                       "OrvistoCCccc.rcc", "OrvistoCCccc.qm", "OrvistoDDddd.rcc", "OrvistoDDddd.qm"}
        << QStringList() << noDefault
        << QStringList{"AAaaa=apple", "BBbbb=Banana", "CCccc=Zebra", QString::fromUtf8("DDddd=Äpfel")}
        << QStringList{"BBbbb", "CCccc", "AAaaa", "DDddd"} << 0 << noWarning;
    // E (69) comes before e (101). The ids run the other way, so sorting by id would fail this
    // row.
    QTest::newRow("descriptions differing in case: upper case first")
        << QStringList{"OrvistoAAaaa.rcc", "OrvistoAAaaa.qm", "OrvistoBBbbb.rcc", "OrvistoBBbbb.qm"}
        << QStringList() << noDefault << QStringList{"AAaaa=english", "BBbbb=English"}
        << QStringList{"BBbbb", "AAaaa"} << 0 << noWarning;
    // The sort keys are "Alsatian", "DEger" and "USeng". By id alone DEger would come first.
    QTest::newRow("a missing description sorts by the id")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm", "OrvistoFRfre.rcc",
                       "OrvistoFRfre.qm"}
        << QStringList() << noDefault << QStringList{"FRfre=Alsatian"}
        << QStringList{"FRfre", "DEger", "USeng"} << 0 << noWarning;
    // Deutsch sorts before English, which puts USeng at index 1, a result the fallback to the
    // first language could not give.
    QTest::newRow("default language chosen by id")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"}
        << QStringList() << QStringLiteral("USeng") << QStringList{"USeng=English", "DEger=Deutsch"}
        << QStringList{"DEger", "USeng"} << 1 << noWarning;
    QTest::newRow("default id matches case exactly")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"}
        << QStringList() << QStringLiteral("useng") << QStringList{"USeng=English", "DEger=Deutsch"}
        << QStringList{"DEger", "USeng"} << 0 << defaultIdWarning(QStringLiteral("useng"));
    QTest::newRow("unknown default id warns and takes the first")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"}
        << QStringList() << QStringLiteral("FRfre") << QStringList{"USeng=English", "DEger=Deutsch"}
        << QStringList{"DEger", "USeng"} << 0 << defaultIdWarning(QStringLiteral("FRfre"));
    // The resource file of DEger exists, but without a translation the language is not listed, so
    // its id counts as unknown.
    QTest::newRow("default id of a dropped language warns")
        << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc"}
        << QStringList() << QStringLiteral("DEger") << QStringList()
        << QStringList{"USeng"} << 0 << defaultIdWarning(QStringLiteral("DEger"));
}

void TestLanguageEnumerator::languagesFound()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, defaultId);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, expectedIds);
    QFETCH(int, expectedCurrent);
    QFETCH(QString, expectedWarning);

    QTemporaryDir dir;
    QVERIFY(makeFolder(dir, files, folders, settingsXml(defaultId, descriptions)));
    const IniXmlReader settings(dir.filePath(QStringLiteral("Orvisto.cfg")));
    // Must come before the enumerator is built, since the warning is expected during construction.
    // A message announced here that does not arrive fails the test too.
    if (!expectedWarning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, expectedWarning.toUtf8().constData());

    const LanguageEnumerator enumerator(dir.path(), settings);

    QCOMPARE(idsOf(enumerator), expectedIds);
    QCOMPARE(enumerator.currentIndex(), expectedCurrent);
    const LanguageRecord current = enumerator.current();
    QCOMPARE(current.valid, expectedCurrent >= 0);
    // With an expected index of -1 there is no id to compare, and at(-1) would be out of range.
    if (expectedCurrent >= 0)
        QCOMPARE(current.id, expectedIds.at(expectedCurrent));
}

void TestLanguageEnumerator::recordFields_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("withTranslation");
    QTest::addColumn<QString>("languageInfo");
    QTest::addColumn<QString>("expectedDescription");
    QTest::addColumn<bool>("expectedRightToLeft");

    QTest::newRow("left to right with description")
        << "DEger" << true << "DEger=Deutsch=LeftToRight" << "Deutsch" << false;
    QTest::newRow("right to left")
        << "ILheb" << true << QString::fromUtf8("ILheb=עברית=RightToLeft") << QString::fromUtf8("עברית") << true;
    QTest::newRow("direction in other letter case is left to right")
        << "SAara" << true << "SAara=Arabic=righttoleft" << "Arabic" << false;
    QTest::newRow("direction with blanks is left to right")
        << "SAara" << true << "SAara=Arabic= RightToLeft" << "Arabic" << false;
    // Without an equals sign settingsXml() writes an empty element for the language; the
    // description then falls back to the id.
    QTest::newRow("no description, no direction")
        << "FRfre" << true << "FRfre" << "FRfre" << false;
    QTest::newRow("USeng without translation")
        << "USeng" << false << "USeng=English" << "English" << false;
    QTest::newRow("USeng with translation")
        << "USeng" << true << "USeng=English" << "English" << false;
}

void TestLanguageEnumerator::recordFields()
{
    QFETCH(QString, id);
    QFETCH(bool, withTranslation);
    QFETCH(QString, languageInfo);
    QFETCH(QString, expectedDescription);
    QFETCH(bool, expectedRightToLeft);

    QStringList files{QStringLiteral("Orvisto%1.rcc").arg(id)};
    if (withTranslation)
        files << QStringLiteral("Orvisto%1.qm").arg(id);
    QTemporaryDir dir;
    QVERIFY(makeFolder(dir, files, QStringList(), settingsXml(QString(), QStringList{languageInfo})));
    const IniXmlReader settings(dir.filePath(QStringLiteral("Orvisto.cfg")));

    const LanguageEnumerator enumerator(dir.path(), settings);

    QCOMPARE(enumerator.count(), 1);
    const LanguageRecord record = enumerator.at(0);
    QVERIFY(record.valid);
    QCOMPARE(record.id, id);
    QCOMPARE(record.description, expectedDescription);
    QCOMPARE(record.rightToLeft, expectedRightToLeft);
    QCOMPARE(record.resourceFile, dir.filePath(QStringLiteral("Orvisto%1.rcc").arg(id)));
    // Without a translation the path is expected to be empty, not the name of a file that does not
    // exist.
    QCOMPARE(record.translationFile,
             withTranslation ? dir.filePath(QStringLiteral("Orvisto%1.qm").arg(id)) : QString());
    QVERIFY(QFile::exists(record.resourceFile));
}

// The pipe has the right name but is no regular file, so DEger is expected to drop out just as if
// the translation were absent.
void TestLanguageEnumerator::namedPipeIsNoTranslation()
{
    QTemporaryDir dir;
    QVERIFY(makeFolder(dir, QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc"}, QStringList(),
                       settingsXml(QString(), QStringList())));
    QVERIFY(TestFiles::makeFifo(dir.filePath(QStringLiteral("OrvistoDEger.qm"))));
    const IniXmlReader settings(dir.filePath(QStringLiteral("Orvisto.cfg")));

    const LanguageEnumerator enumerator(dir.path(), settings);

    QCOMPARE(idsOf(enumerator), QStringList{"USeng"});
}

void TestLanguageEnumerator::lookUps()
{
    QTemporaryDir dir;
    QVERIFY(makeFolder(dir, QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"},
                       QStringList(), settingsXml(QString(), QStringList{"USeng=English", "DEger=Deutsch"})));
    const IniXmlReader settings(dir.filePath(QStringLiteral("Orvisto.cfg")));
    const LanguageEnumerator enumerator(dir.path(), settings);

    // Deutsch sorts before English, so the indexes follow the descriptions and not the order in
    // which the files were created.
    QCOMPARE(enumerator.indexOf(QStringLiteral("USeng")), 1);
    QCOMPARE(enumerator.indexOf(QStringLiteral("DEger")), 0);
    QCOMPARE(enumerator.indexOf(QStringLiteral("deger")), -1);
    QCOMPARE(enumerator.indexOf(QString()), -1);
    // With two languages the valid indexes are 0 and 1; -1 and 2 lie just outside on either side
    // and must yield an invalid record.
    QVERIFY(!enumerator.at(-1).valid);
    QVERIFY(!enumerator.at(2).valid);
    QVERIFY(enumerator.at(1).valid);
}

// No widgets or pictures are used here, so a core application is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(TestLanguageEnumerator)
#include "tst_languageenumerator.moc"
