/*
 * Looks up dotted keys in small XML files and checks both the text and whether it is null, because
 * a missing key gives a null string and an empty element an empty one. getValue() reads one key
 * per row from the same settings text. The tests for missing, malformed and pipe files announce
 * the one warning they expect before they construct the reader, since the constructor does the
 * reading and init() makes other warnings fail. loaderSettings() starts a probe program instead
 * and judges it by its output.
 */
#include "inixmlreader.h"
#include "testsupport.h"

#include <QRegularExpression>

class tst_IniXmlReader : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, as Qt Test drops the pattern again when a test
    // function ends. A warning announced with ignoreMessage() does not count, but one that is
    // announced and never comes fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void getValue_data();
    void getValue();
    void missingFileReadsEveryKeyAsMissing();
    void malformedFileReadsEveryKeyAsMissing();
    void namedPipeReadsEveryKeyAsMissing();
    void readsAFileBuiltIntoTheProgram();
    void fileIsReadOnce();
    void loaderSettings_data();
    void loaderSettings();

private:
    QTemporaryDir m_dir;
};

// The second ManagerDir is there to show that the first one wins, and Mixed puts text, CDATA and a
// nested element side by side.
static const char settings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<AnyRootName>\n"
    "  <ManagerDir>First</ManagerDir>\n"
    "  <ManagerDir>Second</ManagerDir>\n"
    "  <IgnoreLicensePage> true </IgnoreLicensePage>\n"
    "  <Empty></Empty>\n"
    "  <LanguageInfo>\n"
    "    <USeng>\n"
    "      <Description>English (US)</Description>\n"
    "      <TextDirection>LeftToRight</TextDirection>\n"
    "    </USeng>\n"
    "  </LanguageInfo>\n"
    "  <Mixed>a<![CDATA[<b>]]><inner>c</inner>d</Mixed>\n"
    "</AnyRootName>\n";

void tst_IniXmlReader::getValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // QCOMPARE takes a null and an empty QString as equal, so null needs a column of its own.
    QTest::addColumn<bool>("isNull");

    QTest::newRow("plain key below any root") << "ManagerDir" << "First" << false;
    QTest::newRow("first of duplicate siblings") << "ManagerDir" << "First" << false;
    QTest::newRow("tags are case-sensitive") << "managerdir" << QString() << true;
    QTest::newRow("nested key") << "LanguageInfo.USeng.Description" << "English (US)" << false;
    QTest::newRow("nested text run together") << "LanguageInfo.USeng" << "English (US)LeftToRight" << false;
    QTest::newRow("text kept untrimmed") << "IgnoreLicensePage" << " true " << false;
    QTest::newRow("empty element") << "Empty" << "" << false;
    QTest::newRow("text, CDATA and nested text in order") << "Mixed" << "a<b>cd" << false;
    // The key is split at the dots, so a dot at the end leaves an empty last step, which takes the
    // first child whatever its tag: here Description.
    QTest::newRow("trailing empty step matches first child") << "LanguageInfo.USeng." << "English (US)" << false;
    QTest::newRow("empty middle step matches any element") << "LanguageInfo..Description" << "English (US)" << false;
    // The empty step takes the first ManagerDir, and that has no child named ManagerDir.
    QTest::newRow("leading empty step matches first child") << ".ManagerDir" << QString() << true;
    QTest::newRow("empty key is the root's first child") << "" << "First" << false;
    QTest::newRow("missing second step") << "LanguageInfo.FRfra.Description" << QString() << true;
    QTest::newRow("root name is not part of the path") << "AnyRootName.ManagerDir" << QString() << true;
}

void tst_IniXmlReader::getValue()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, isNull);

    const QString path = m_dir.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(TestSupport::writeFile(path, settings));
    const IniXmlReader reader(path);
    const QString value = reader.get_value(key);
    QCOMPARE(value.isNull(), isNull);
    QCOMPARE(value, expected);
}

void tst_IniXmlReader::missingFileReadsEveryKeyAsMissing()
{
    const QString path = m_dir.filePath(QStringLiteral("absent.cfg"));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[IniXmlReader::set_file] Failed to open the DA configuration file \"%1\"").arg(path)));
    const IniXmlReader reader(path);
    QVERIFY(reader.get_value(QStringLiteral("ManagerDir")).isNull());
    // In a file that was read, this empty key would give the first child.
    QVERIFY(reader.get_value(QString()).isNull());
}

void tst_IniXmlReader::malformedFileReadsEveryKeyAsMissing()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.cfg"));
    // ManagerDir is complete, but the root is never closed: no value comes from a document that
    // did not parse.
    QVERIFY(TestSupport::writeFile(path, "<Root><ManagerDir>x</ManagerDir>"));
    QTest::ignoreMessage(QtWarningMsg, "[IniXmlReader::set_file] Failed to parse the xml ini file!");
    IniXmlReader reader(path);
    QVERIFY(reader.get_value(QStringLiteral("ManagerDir")).isNull());
}

void tst_IniXmlReader::namedPipeReadsEveryKeyAsMissing()
{
    const QString path = m_dir.filePath(QStringLiteral("Common.cfg"));
    // Nobody writes to the pipe, so a plain open for reading would wait for good; the test ends
    // only if the reader does not wait.
    QVERIFY(TestSupport::makeFifo(path));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[IniXmlReader::set_file] Failed to open the DA configuration file \"%1\"").arg(path)));
    const IniXmlReader reader(path);
    QVERIFY(reader.get_value(QStringLiteral("InstallPathRecordFileRelativePath")).isNull());
}

void tst_IniXmlReader::readsAFileBuiltIntoTheProgram()
{
    // A path that starts with ":/" names a Qt resource, so ProdCfg.xml must be built into this
    // test.
    const IniXmlReader reader(QStringLiteral(":/ProdCfg.xml"));
    QCOMPARE(reader.get_value(QStringLiteral("prodName")), QStringLiteral("Zandrel Orbit Clipper"));
}

void tst_IniXmlReader::fileIsReadOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("once.cfg"));
    QVERIFY(TestSupport::writeFile(path, "<R><ManagerDir>Old</ManagerDir></R>"));
    const IniXmlReader reader(path);
    // The file changes after the reader was made, yet the old text is returned: lookups do not go
    // back to the file.
    QVERIFY(TestSupport::writeFile(path, "<R><ManagerDir>New</ManagerDir></R>"));
    QCOMPARE(reader.get_value(QStringLiteral("ManagerDir")), QStringLiteral("Old"));
}

void tst_IniXmlReader::loaderSettings_data()
{
    QTest::addColumn<QByteArray>("orvistoCfg"); // null: no Orvisto.cfg beside the program
    QTest::addColumn<QString>("managerDir");

    QTest::newRow("no Orvisto.cfg") << QByteArray() << "DownloadManager";
    // An element without text counts like a missing one: both lead to the default.
    QTest::newRow("empty ManagerDir") << QByteArray("<Cfg><ManagerDir/></Cfg>") << "DownloadManager";
    QTest::newRow("plain name") << QByteArray("<Cfg><ManagerDir>DA</ManagerDir></Cfg>") << "DA";
    QTest::newRow("slashes are this system's separators")
        << QByteArray("<Cfg><ManagerDir>Zandrel/DA</ManagerDir></Cfg>") << "Zandrel/DA";
    QTest::newRow("a backslash is part of the name here")
        << QByteArray("<Cfg><ManagerDir>Zandrel\\DA</ManagerDir></Cfg>") << "Zandrel\\DA";
}

// LoaderSettings reads the Orvisto.cfg beside the running program, so a probe program runs
// from a folder that holds the file.
void tst_IniXmlReader::loaderSettings()
{
    QFETCH(QByteArray, orvistoCfg);
    QFETCH(QString, managerDir);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    if (!orvistoCfg.isNull())
        QVERIFY(TestSupport::writeFile(program.filePath(QStringLiteral("Orvisto.cfg")), orvistoCfg));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto result = TestSupport::runProbe(program.path(), {QStringLiteral("manager-dir")}, environment);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, managerDir + QLatin1Char('\n'));
    // The warning comes from the other process, so ignoreMessage() cannot see it and the text is
    // looked for in its error output.
    if (orvistoCfg.isNull()) {
        QVERIFY2(result.err.contains(QStringLiteral("[IniXmlReader::set_file] Failed to open the DA configuration file \"%1/Orvisto.cfg\"")
                                         .arg(program.path())),
                 qPrintable(result.err));
    }
}

QTEST_GUILESS_MAIN(tst_IniXmlReader)
#include "tst_inixmlreader.moc"
