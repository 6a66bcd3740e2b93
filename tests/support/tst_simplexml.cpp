/*
 * Checks how SimpleXml finds elements by path, sets text and writes a document back to disk. A
 * test writes its input with write() into one temporary folder, loads it with init(), then looks
 * at the DOM, the saved bytes or the file's status. That folder lives as long as the test object,
 * so files left by an earlier test are still there and a test that lists a folder needs one of its
 * own. Warnings fail a test, so an expected one has to be announced before the call that causes
 * it.
 */
#include "simplexml.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

class tst_SimpleXml : public QObject
{
    Q_OBJECT

private slots:
    // Set again before each test and data row, because Qt Test forgets it when a test function
    // ends. Messages announced with ignoreMessage() are exempt.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void findElement_data();
    void findElement();
    void setValueAppendsKeyAsLastChildOnce();
    void setValueReplacesFirstTextChildOnly();
    void setValueAppendsTextAfterChildElements();
    void setValueCreatesNoElementWithoutAName();
    void saveAsReindentsAndKeepsDeclaration_data();
    void saveAsReindentsAndKeepsDeclaration();
    void failures();
    void saveOnAFullDiskLeavesTheFileAsItWas();
    void saveKeepsTheFilesModeOwnerAndLink_data();
    void saveKeepsTheFilesModeOwnerAndLink();

private:
    // Returns a null path if the file could not be written. Callers pass the result on unchecked,
    // so such a failure shows up at init() or saveAs(). A name used twice, such as save.xml by its
    // data rows, overwrites the earlier file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        return TestSupport::writeFile(path, bytes) ? path : QString();
    }
    QTemporaryDir m_dir;
};

// The order matters to findElement: AppVersion comes first and holds a key of its own, and of the
// root's three key children Region comes before Country. The last key has no name attribute.
static const char config[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DASysConfiguration>\n"
    "<AppVersion><key name=\"Zandrel DA\"><integer>121</integer></key></AppVersion>\n"
    "<key name=\"Region\"><value>EU</value></key>\n"
    "<key name=\"Country\"><value>DE</value></key>\n"
    "<key><value>plain</value></key>\n"
    "</DASysConfiguration>\n";

void tst_SimpleXml::findElement_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedText"); // null: a null element

    // The root's text joins the text of all its descendants: 121, EU, DE and plain. The line
    // breaks between the elements do not count.
    QTest::newRow("empty path is the root") << "" << "121EUDEplain";
    QTest::newRow("selector picks the matching sibling") << "key|name=Country.value" << "DE";
    // The first key in document order is the one inside AppVersion, which has an integer and no
    // value. Getting EU shows that the step looked among the root's own children.
    QTest::newRow("no selector takes the first") << "key.value" << "EU";
    // The piece after the bar is no name=value pair, so it selects nothing and the first key,
    // Region, is taken.
    QTest::newRow("bar without equals is the plain tag") << "key|name.value" << "EU";
    QTest::newRow("third bar piece ignored") << "key|name=Country|x.value" << "DE";
    QTest::newRow("third equals piece ignored") << "key|name=Country=x.value" << "DE";
    // Differs from Country only in the case of the first letter and must find nothing.
    QTest::newRow("selector value compared exactly") << "key|name=country.value" << QString();
    // The leading dot makes an empty first step, which takes the root's first child, AppVersion.
    // The next step then finds the key inside it, and the last one its integer.
    QTest::newRow("empty tag matches any element") << ".key|name=Zandrel DA.integer" << "121";
    // Without a tag the attribute alone decides: AppVersion and the Region key are passed over,
    // and the Country key gives DE.
    QTest::newRow("empty tag with selector") << "|name=Country" << "DE";
    QTest::newRow("missing second step") << "AppVersion.missing" << QString();
    QTest::newRow("missing first step") << "Missing.key" << QString();
}

void tst_SimpleXml::findElement()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedText);

    SimpleXml xml;
    QVERIFY(xml.init(write(QStringLiteral("find.xml"), config)));
    const QDomElement element = xml.findElement(path);
    // Tests for null and not for empty, so a row could still expect an element that exists but has
    // no text.
    if (expectedText.isNull()) {
        QVERIFY(element.isNull());
        return;
    }
    QVERIFY(!element.isNull());
    QCOMPARE(element.text(), expectedText);
}

void tst_SimpleXml::setValueAppendsKeyAsLastChildOnce()
{
    SimpleXml xml;
    QVERIFY(xml.init(write(QStringLiteral("append.xml"),
                           "<DASysConfiguration><AppVersion/><key name=\"Language\"><value>de</value></key></DASysConfiguration>")));
    const QString path = QStringLiteral("key|name=Country.value");
    // No key named Country exists yet, so the call has to build the whole path: a key, its name
    // attribute taken from the selector, and a value inside it.
    QVERIFY(xml.setValue(path, QStringLiteral("US")));
    QDomElement last = xml.document().documentElement().lastChildElement();
    QCOMPARE(last.tagName(), QStringLiteral("key"));
    QCOMPARE(last.attribute(QStringLiteral("name")), QStringLiteral("Country"));
    QCOMPARE(last.firstChildElement().tagName(), QStringLiteral("value"));
    QCOMPARE(last.text(), QStringLiteral("US"));

    // The second call must find the key made by the first. The count of 2 is Language plus one
    // Country, and the single child node below shows that FR replaced US instead of being added to
    // it.
    QVERIFY(xml.setValue(path, QStringLiteral("FR")));
    QCOMPARE(xml.document().documentElement().elementsByTagName(QStringLiteral("key")).size(), 2);
    last = xml.document().documentElement().lastChildElement();
    QCOMPARE(last.text(), QStringLiteral("FR"));
    QCOMPARE(last.firstChildElement().childNodes().size(), 1);
}

void tst_SimpleXml::setValueReplacesFirstTextChildOnly()
{
    SimpleXml xml;
    QVERIFY(xml.init(write(QStringLiteral("text.xml"),
                           "<R><Country><![CDATA[old]]><b/>second</Country></R>")));
    // Country has three children: a CDATA section, an element and a text. The CDATA section counts
    // as the first text, so it takes the new value and stays CDATA, while the later text is left
    // alone.
    QVERIFY(xml.setValue(QStringLiteral("Country"), QStringLiteral("new")));
    const QDomElement country = xml.findElement(QStringLiteral("Country"));
    QVERIFY(country.firstChild().isCDATASection());
    QCOMPARE(country.firstChild().nodeValue(), QStringLiteral("new"));
    QCOMPARE(country.lastChild().nodeValue(), QStringLiteral("second"));
}

void tst_SimpleXml::setValueAppendsTextAfterChildElements()
{
    SimpleXml xml;
    QVERIFY(xml.init(write(QStringLiteral("children.xml"), "<R><Language><a/><b/></Language></R>")));
    // Language has no text to replace, so a text node is added behind a and b, which makes three
    // children.
    QVERIFY(xml.setValue(QStringLiteral("Language"), QStringLiteral("fr")));
    const QDomElement language = xml.findElement(QStringLiteral("Language"));
    QCOMPARE(language.childNodes().size(), 3);
    QVERIFY(language.lastChild().isText());
    QCOMPARE(language.lastChild().nodeValue(), QStringLiteral("fr"));
}

void tst_SimpleXml::setValueCreatesNoElementWithoutAName()
{
    const QString path = write(QStringLiteral("noname.xml"), "<R><a><b/></a></R>");
    SimpleXml xml;
    QVERIFY(xml.init(path));
    // The root has no b, so the path would have to be created, and its empty middle step gives no
    // tag name to create.
    QVERIFY(!xml.setValue(QStringLiteral("b..c"), QStringLiteral("x")));
    // Here a and b exist, but b has no children. The last step names an attribute and no tag,
    // which is not enough to make an element.
    QVERIFY(!xml.setValue(QStringLiteral("a.b.|name=Country"), QStringLiteral("x")));
    // An empty step still finds an element that is there.
    QVERIFY(xml.setValue(QStringLiteral("a."), QStringLiteral("y")));
    // Saving and reading back shows that the refused calls left no nameless element behind, as the
    // parser would reject one.
    QVERIFY(xml.saveAs(path));
    SimpleXml reread;
    QVERIFY(reread.init(path)); // still well-formed
    QCOMPARE(reread.findElement(QStringLiteral("a.b")).text(), QStringLiteral("y"));
}

void tst_SimpleXml::saveAsReindentsAndKeepsDeclaration_data()
{
    // Input and result are raw bytes, not strings, because the encoding, the byte order mark and
    // the line ends are part of what is compared.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Each level is indented by four spaces, an element holding only text stays on one line, and
    // the file ends with a line feed.
    QTest::newRow("UTF-8 declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAAppConfiguration><AppVersion><key name=\"P\"><integer>3</integer></key></AppVersion><Country>Z\xc3\xbcrich</Country></DAAppConfiguration>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<DAAppConfiguration>\n"
                      "    <AppVersion>\n"
                      "        <key name=\"P\">\n"
                      "            <integer>3</integer>\n"
                      "        </key>\n"
                      "    </AppVersion>\n"
                      "    <Country>Z\xc3\xbcrich</Country>\n"
                      "</DAAppConfiguration>\n");
    // The byte FC is ü in ISO-8859-1. Output in UTF-8 under the old declaration would have C3 BC
    // here and fail.
    QTest::newRow("ISO-8859-1 declaration kept and used")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R><Country>Z\xfcrich</Country></R>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                      "<R>\n"
                      "    <Country>Z\xfcrich</Country>\n"
                      "</R>\n");
    QTest::newRow("no declaration")
        << QByteArray("<R><a>1</a></R>")
        << QByteArray("<R>\n    <a>1</a>\n</R>\n");
    QTest::newRow("standalone and single quotes kept")
        << QByteArray("<?xml version='1.0' encoding='UTF-8' standalone=\"no\"?>\n<R><a>1</a></R>")
        << QByteArray("<?xml version='1.0' encoding='UTF-8' standalone=\"no\"?>\n<R>\n    <a>1</a>\n</R>\n");
    QTest::newRow("byte order mark kept before the declaration")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><a>\xc3\xbc</a></R>")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n    <a>\xc3\xbc</a>\n</R>\n");
    QTest::newRow("byte order mark without a declaration")
        << QByteArray("\xEF\xBB\xBF<R><a>1</a></R>")
        << QByteArray("\xEF\xBB\xBF<R>\n    <a>1</a>\n</R>\n");
    // The byte 80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so this
    // row tells the two encodings apart.
    QTest::newRow("windows-1252 written in windows-1252")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<R><Price>\x80 5</Price></R>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<R>\n    <Price>\x80 5</Price>\n</R>\n");
    // Puts the mark FF FE before the text. size() counts 16-bit units, hence two bytes for each.
    // The units are in the machine's own byte order, which has to be little-endian to agree with
    // the mark.
    const auto utf16 = [](const QString &text) {
        return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    QTest::newRow("UTF-16 with its byte order mark")
        << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<R><a>1</a></R>"))
        << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<R>\n    <a>1</a>\n</R>\n"));
    // Line ends are the parser's business: dropping every CR byte first, as reading in text
    // mode does, would shift UTF-16 by a byte and cut characters such as U+010D.
    QTest::newRow("UTF-16 with CR LF line ends")
        << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<R>\r\n<a>\u010D</a>\r\n</R>\r\n"))
        << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<R>\n    <a>\u010D</a>\n</R>\n"));
    QTest::newRow("CR LF line ends")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\r\n<a>1</a>\r\n</R>\r\n")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n    <a>1</a>\n</R>\n");
}

void tst_SimpleXml::saveAsReindentsAndKeepsDeclaration()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    SimpleXml xml;
    const QString path = write(QStringLiteral("save.xml"), input);
    QVERIFY(xml.init(path));
    // Saves over the file that was just read, so the comparison also shows that nothing of the old
    // content remains.
    QVERIFY(xml.saveAs(path));
    QCOMPARE(TestSupport::readFile(path), expected);
}

void tst_SimpleXml::failures()
{
    SimpleXml xml;
    const QString absent = m_dir.filePath(QStringLiteral("absent.xml"));
    // Has to come before the call. It also demands the message: the test fails if the warning does
    // not appear.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::init] Failed to open the xml file \"%1\"").arg(absent)));
    QVERIFY(!xml.init(absent));

    const QString broken = write(QStringLiteral("broken.xml"), "<R>");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::init] Failed to parse the xml file \"%1\"").arg(broken)));
    QVERIFY(!xml.init(broken));

    // The parent folders do not exist, and saveAs() is expected to report that and not to create
    // them.
    const QString unwritable = m_dir.filePath(QStringLiteral("no/such/folder/out.xml"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::saveAs] Failed to open the xml file \"%1\"").arg(unwritable)));
    QVERIFY(!xml.saveAs(unwritable));
    QVERIFY(!QFile::exists(unwritable));

    // A device is no settings file: nothing is written into it, and nothing replaces it.
    QVERIFY(xml.init(write(QStringLiteral("good.xml"), "<R><a>1</a></R>")));
    // Opening /dev/full normally succeeds and only writing to it fails. Expecting the message
    // about opening therefore means that the device is turned down before any write.
    QTest::ignoreMessage(QtWarningMsg, "[SimpleXml::saveAs] Failed to open the xml file \"/dev/full\"");
    QVERIFY(!xml.saveAs(QStringLiteral("/dev/full")));
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
}

namespace {

// Uses lstat, so a symbolic link would report itself and not its target. The result of the call is
// not looked at: for a missing file the zeroed struct comes back, and its mode 0 matches none of
// the expected modes.
struct stat fileStatus(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Hidden and system entries are included so that a leftover temporary file with a leading dot is
// seen too. Sorting by name gives the lists a fixed order to compare.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void tst_SimpleXml::saveOnAFullDiskLeavesTheFileAsItWas()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    const TestFiles::SmallDisk disk(m_dir.filePath(QStringLiteral("disk")), 64 * 1024);
    QVERIFY(disk.isMounted());
    const QString path = disk.path() + QStringLiteral("/DASysConfiguration.xml");
    QVERIFY(TestSupport::writeFile(path, config));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    SimpleXml xml;
    QVERIFY(xml.init(path));
    // More than the one block the file takes now: rewritten in place, it would be cut off.
    QVERIFY(xml.setValue(QStringLiteral("key|name=Country.value"), QString(6000, QLatin1Char('x'))));
    // Filled only now, since the file had to be written and loaded while there was still room.
    QVERIFY(disk.fill());

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::saveAs] Failed to write the xml file \"%1\"").arg(path)));
    QVERIFY(!xml.saveAs(path));

    QCOMPARE(TestSupport::readFile(path, "<missing>"), QByteArray(config));
    QCOMPARE(fileStatus(path).st_mode & 07777, mode_t(0640));
    // The disk may hold only the filler and the settings file, so a partly written temporary file
    // must be gone as well.
    QCOMPARE(entriesOf(disk.path()), QStringList({".filler", "DASysConfiguration.xml"}));
}

void tst_SimpleXml::saveKeepsTheFilesModeOwnerAndLink_data()
{
    // The setup text also names the row's folder, so the rows do not see each other's files.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<int>("expectedOwner"); // -1: the running user

    QTest::newRow("group-readable file") << "mode 0640" << 0640 << -1;
    // The unusual mode 0604 differs from the 0644 of a new file, so a save that lost the old mode
    // would be noticed.
    QTest::newRow("file of another user") << "owned by nobody" << 0604 << 65534;
    QTest::newRow("symbolic link to the file") << "link" << 0600 << -1;
    // A new file gets 0666 without the bits of the umask 022 set by the test, which is 0644.
    QTest::newRow("new file") << "missing" << 0644 << -1;
}

void tst_SimpleXml::saveKeepsTheFilesModeOwnerAndLink()
{
    QFETCH(QString, setup);
    QFETCH(int, expectedMode);
    QFETCH(int, expectedOwner);
    if (expectedOwner >= 0 && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");

    const QString folder = m_dir.filePath(setup);
    const QString path = folder + QStringLiteral("/DASysConfiguration.xml");
    // The file that must hold the saved data. It differs from path only in the link row, where
    // path is the link and this is its target.
    QString file = path;
    const QByteArray encoded = QFile::encodeName(path);
    if (setup == QLatin1String("link")) {
        file = m_dir.filePath(QStringLiteral("elsewhere/DASysConfiguration.xml"));
        QVERIFY(TestSupport::writeFile(file, config));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(file, path));
    } else if (setup != QLatin1String("missing")) {
        QVERIFY(TestSupport::writeFile(path, config));
        QVERIFY(::chmod(encoded.constData(), mode_t(expectedMode)) == 0);
        if (expectedOwner >= 0)
            QVERIFY(::chown(encoded.constData(), uid_t(expectedOwner), gid_t(expectedOwner)) == 0);
    } else {
        QVERIFY(QDir().mkpath(folder));
    }
    SimpleXml xml;
    // Loaded from a separate file, so the target's mode and owner can only come from the target
    // itself.
    QVERIFY(xml.init(write(QStringLiteral("source.xml"), config)));
    QVERIFY(xml.setValue(QStringLiteral("key|name=Country.value"), QStringLiteral("US")));

    // A fixed umask makes the new file's mode predictable. It belongs to the whole process, so it
    // is put back before QVERIFY, which would leave the function on failure.
    const mode_t savedMask = ::umask(022);
    const bool saved = xml.saveAs(path);
    ::umask(savedMask);
    QVERIFY(saved);

    QVERIFY(TestSupport::readFile(file).contains("<value>US</value>"));
    const struct stat info = fileStatus(file);
    QCOMPARE(int(info.st_mode & 07777), expectedMode);
    QCOMPARE(int(info.st_uid), expectedOwner >= 0 ? expectedOwner : int(::geteuid()));
    // Renaming a new file onto path would have replaced the link by a regular file.
    if (setup == QLatin1String("link"))
        QVERIFY(QFileInfo(path).isSymLink());
    // Nothing of the save is left beside the file.
    QCOMPARE(entriesOf(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("DASysConfiguration.xml")});
}

QTEST_GUILESS_MAIN(tst_SimpleXml)
#include "tst_simplexml.moc"
