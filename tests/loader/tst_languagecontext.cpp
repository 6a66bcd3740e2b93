// Making a language current: its translation installed, its resource file registered at ":/",
// and the language change reaching the windows only after the new resource is in place.
#include "languagecontext.h"
#include "testfiles.h"
#include "producttexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Bounds a wait for an event; a loaded machine may deliver it late, never not at all.
constexpr int EventTimeoutMs = 60000;

const QString FixtureFolder = QStringLiteral(ZANDREL_LANGUAGE_FIXTURES);
const QString ResourceCompiler = QStringLiteral(ZANDREL_RCC);
// Only a guard against a hung child.
constexpr int SafetyTimeoutMs = 60000;

LanguageRecord fixtureLanguage(const QString &id, bool withTranslation, bool rightToLeft = false)
{
    LanguageRecord record;
    record.valid = true;
    record.id = id;
    record.description = id;
    record.rightToLeft = rightToLeft;
    record.resourceFile = FixtureFolder + QStringLiteral("/Orvisto%1.rcc").arg(id);
    if (withTranslation)
        record.translationFile = FixtureFolder + QStringLiteral("/Orvisto%1.qm").arg(id);
    return record;
}

// Which fixture resource is registered: each one carries its id in ":/images/which.txt".
QString registeredFixture()
{
    QFile file(QStringLiteral(":/images/which.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Builds in folder a language resource whose only picture, ":/images/introbg.png", is one
// plain colour. The picture is stored without compression and with a fixed time stamp, so
// that resources built for different colours hold pictures of the same size and time.
bool makeOneColourLanguage(const QString &folder, const QColor &colour, const QString &resourceFile)
{
    if (!QDir().mkpath(folder + QStringLiteral("/images")))
        return false;
    const QString picturePath = folder + QStringLiteral("/images/introbg.png");
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(colour);
    // Quality 100 writes the image data uncompressed: the file size does not depend on the colour.
    if (!picture.save(picturePath, "PNG", 100))
        return false;
    QFile pictureFile(picturePath);
    const QDateTime stamp(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    if (!pictureFile.open(QIODevice::ReadWrite)
        || !pictureFile.setFileTime(stamp, QFileDevice::FileModificationTime))
        return false;
    pictureFile.close();
    QFile collection(folder + QStringLiteral("/language.qrc"));
    if (!collection.open(QIODevice::WriteOnly))
        return false;
    collection.write("<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/\">"
                     "<file>images/introbg.png</file></qresource></RCC>\n");
    collection.close();
    QProcess compiler;
    compiler.start(ResourceCompiler, {QStringLiteral("--binary"), QStringLiteral("--no-compress"),
                                      QStringLiteral("-o"), resourceFile, collection.fileName()});
    return compiler.waitForFinished(SafetyTimeoutMs) && compiler.exitStatus() == QProcess::NormalExit
        && compiler.exitCode() == 0;
}

QString nextCaption()
{
    return QCoreApplication::translate("QObject", "Next");
}

// A window that notes, for each language change it receives, which resource it could see.
class LanguageWatcher : public QWidget
{
public:
    QStringList seenResources;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            seenResources << registeredFixture();
        QWidget::changeEvent(event);
    }
};

} // namespace

class TestLanguageContext : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fixturesBuilt();
    void translationAndResourceFollowTheLanguage();
    void switchingBackRegistersTheFirstResourceAgain();
    void languageChangeArrivesAfterTheResourceIsRegistered();
    void vanishedResourceLeavesNothingRegistered();
    void brokenTranslationTranslatesNothing();
    void brokenResourceLeavesNothingRegistered_data();
    void brokenResourceLeavesNothingRegistered();
    void whatWasReadStaysWhateverLiesThereLater();
    void namedPipesAreNeitherLoadedNorRegistered();
    void picturesComeFromTheNewResource();
    void direction_data();
    void direction();
};

void TestLanguageContext::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestLanguageContext::fixturesBuilt()
{
    for (const char *name : {"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm", "OrvistoNOcfg.rcc"})
        QVERIFY2(QFile::exists(FixtureFolder + QLatin1Char('/') + QLatin1String(name)), name);
}

void TestLanguageContext::translationAndResourceFollowTheLanguage()
{
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("DEger"), true));
    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("DEger"));
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));
    QCOMPARE(prodName(), QStringLiteral("Beta Werkzeug"));

    // The built-in language brings no translation: the previous one must be gone.
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("USeng"));
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
    QCOMPARE(nextCaption(), QStringLiteral("Next"));
    QCOMPARE(prodName(), QStringLiteral("Alpha Tool"));
}

void TestLanguageContext::switchingBackRegistersTheFirstResourceAgain()
{
    const LanguageRecord english = fixtureLanguage(QStringLiteral("USeng"), false);
    const LanguageRecord german = fixtureLanguage(QStringLiteral("DEger"), true);
    LanguageContext::setLanguage(english);
    LanguageContext::setLanguage(german);
    LanguageContext::setLanguage(english);
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
    QCOMPARE(systemName(), QStringLiteral("Alpha Download System"));
    // The same language again: unregistered and registered afresh, still there.
    LanguageContext::setLanguage(english);
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
    LanguageContext::setLanguage(german);
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));
}

void TestLanguageContext::languageChangeArrivesAfterTheResourceIsRegistered()
{
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCoreApplication::processEvents();
    LanguageWatcher watcher;
    watcher.show();

    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("DEger"), true));
    QVERIFY(watcher.seenResources.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.seenResources.isEmpty(), EventTimeoutMs);
    QVERIFY(!watcher.seenResources.contains(QStringLiteral("USeng")));
    QCOMPARE(watcher.seenResources.constLast(), QStringLiteral("DEger"));

    // Removing the translation for the built-in language announces a change as well.
    watcher.seenResources.clear();
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.seenResources.isEmpty(), EventTimeoutMs);
    QCOMPARE(watcher.seenResources.constLast(), QStringLiteral("USeng"));
}

void TestLanguageContext::vanishedResourceLeavesNothingRegistered()
{
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));

    LanguageRecord vanished = fixtureLanguage(QStringLiteral("DEger"), true);
    vanished.resourceFile = FixtureFolder + QStringLiteral("/OrvistoGONE1.rcc");
    LanguageContext::setLanguage(vanished);

    QCOMPARE(registeredFixture(), QString());
    QVERIFY(!QFile::exists(QStringLiteral(":/ProdCfg.xml")));
    QTest::ignoreMessage(QtWarningMsg,
                         "[IniXmlReader::set_file] Failed to open the DA configuration file \":/ProdCfg.xml\"");
    QCOMPARE(prodName(), QString());
    // The translation is still the language's own.
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));
}

void TestLanguageContext::brokenTranslationTranslatesNothing()
{
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString brokenPath = dir.filePath(QStringLiteral("OrvistoXXbad.qm"));
    QFile broken(brokenPath);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation file");
    broken.close();
    LanguageRecord record = fixtureLanguage(QStringLiteral("DEger"), true);
    record.translationFile = brokenPath;
    LanguageWatcher watcher;
    watcher.show();
    QCoreApplication::processEvents();

    // The empty translator is the whole outcome: no warning (init() fails on any).
    LanguageContext::setLanguage(record);

    QCOMPARE(nextCaption(), QStringLiteral("Next"));
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCoreApplication::processEvents();
    QVERIFY(watcher.seenResources.isEmpty());
}

void TestLanguageContext::brokenResourceLeavesNothingRegistered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a resource file") << QByteArray("not a resource file");
    // Its header whole, the tree, names and data it points at cut off.
    const QByteArray whole = TestFiles::readFile(fixtureLanguage(QStringLiteral("DEger"), true).resourceFile);
    QVERIFY(whole.size() > 64);
    QTest::newRow("cut short after its header") << whole.left(24);
}

void TestLanguageContext::brokenResourceLeavesNothingRegistered()
{
    QFETCH(QByteArray, bytes);
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LanguageRecord record = fixtureLanguage(QStringLiteral("DEger"), true);
    record.resourceFile = dir.filePath(QStringLiteral("OrvistoDEger.rcc"));
    QVERIFY(TestFiles::writeFile(record.resourceFile, bytes));

    QTest::ignoreMessage(QtWarningMsg,
                         QStringLiteral("[LanguageContext::setLanguage] Failed to register the resource file \"%1\"")
                             .arg(record.resourceFile).toUtf8().constData());
    LanguageContext::setLanguage(record);

    // The previous resource is gone all the same; the translation is the language's own.
    QCOMPARE(registeredFixture(), QString());
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));
    // The next language registers normally.
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
}

// The translation and the resource are the bytes read when the files were checked: what is
// written over the files afterwards, or their removal, changes nothing of the language.
void TestLanguageContext::whatWasReadStaysWhateverLiesThereLater()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const LanguageRecord german = fixtureLanguage(QStringLiteral("DEger"), true);
    LanguageRecord copied = german;
    copied.translationFile = dir.filePath(QStringLiteral("OrvistoDEger.qm"));
    copied.resourceFile = dir.filePath(QStringLiteral("OrvistoDEger.rcc"));
    QVERIFY(QFile::copy(german.translationFile, copied.translationFile));
    QVERIFY(QFile::copy(german.resourceFile, copied.resourceFile));
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    LanguageContext::setLanguage(copied);
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));

    // Written over in place, as the same files: another language's resource, a blank translation.
    const QByteArray english = TestFiles::readFile(fixtureLanguage(QStringLiteral("USeng"), false).resourceFile);
    for (const auto &[path, bytes] : {std::pair{copied.resourceFile, english},
                                      std::pair{copied.translationFile,
                                                QByteArray(QFileInfo(copied.translationFile).size(), '\0')}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
    }
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));

    QVERIFY(dir.remove());
    QCOMPARE(registeredFixture(), QStringLiteral("DEger"));
    QCOMPARE(nextCaption(), QStringLiteral("Weiter"));
    // Unregistered by the bytes it was registered with: the next language takes its place.
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("USeng"), false));
    QCOMPARE(registeredFixture(), QStringLiteral("USeng"));
    QCOMPARE(nextCaption(), QStringLiteral("Next"));
}

void TestLanguageContext::namedPipesAreNeitherLoadedNorRegistered()
{
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("DEger"), true));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LanguageRecord record = fixtureLanguage(QStringLiteral("XXfifo"), true);
    record.translationFile = dir.filePath(QStringLiteral("OrvistoXXfifo.qm"));
    record.resourceFile = dir.filePath(QStringLiteral("OrvistoXXfifo.rcc"));
    QVERIFY(TestFiles::makeFifo(record.translationFile));
    QVERIFY(TestFiles::makeFifo(record.resourceFile));

    // Reading either pipe would block here for good.
    LanguageContext::setLanguage(record);

    QCOMPARE(nextCaption(), QStringLiteral("Next"));
    QCOMPARE(registeredFixture(), QString());
    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("XXfifo"));
}

void TestLanguageContext::picturesComeFromTheNewResource()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LanguageRecord red = fixtureLanguage(QStringLiteral("XXred"), false);
    red.resourceFile = dir.filePath(QStringLiteral("OrvistoXXred.rcc"));
    LanguageRecord blue = fixtureLanguage(QStringLiteral("XXblu"), false);
    blue.resourceFile = dir.filePath(QStringLiteral("OrvistoXXblu.rcc"));
    QVERIFY(makeOneColourLanguage(dir.filePath(QStringLiteral("red")), Qt::red, red.resourceFile));
    QVERIFY(makeOneColourLanguage(dir.filePath(QStringLiteral("blue")), Qt::blue, blue.resourceFile));
    const QString picturePath = QStringLiteral(":/images/introbg.png");

    LanguageContext::setLanguage(red);
    const QFileInfo redPicture(picturePath);
    QCOMPARE(QPixmap(picturePath).toImage().pixel(0, 0), QColor(Qt::red).rgb());

    LanguageContext::setLanguage(blue);
    // The two pictures look alike to a cache keyed by path, time stamp and size.
    const QFileInfo bluePicture(picturePath);
    QCOMPARE(bluePicture.size(), redPicture.size());
    QCOMPARE(bluePicture.lastModified(), redPicture.lastModified());
    QCOMPARE(QPixmap(picturePath).toImage().pixel(0, 0), QColor(Qt::blue).rgb());

    // And back: the first language's picture again, not the one seen last.
    LanguageContext::setLanguage(red);
    QCOMPARE(QPixmap(picturePath).toImage().pixel(0, 0), QColor(Qt::red).rgb());
}

void TestLanguageContext::direction_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("expected");
    QTest::newRow("left to right") << false << int(Qt::LeftToRight);
    QTest::newRow("right to left") << true << int(Qt::RightToLeft);
}

void TestLanguageContext::direction()
{
    QFETCH(bool, rightToLeft);
    QFETCH(int, expected);
    LanguageContext::setLanguage(fixtureLanguage(QStringLiteral("DEger"), true, rightToLeft));
    QCOMPARE(LanguageContext::isRightToLeft(), rightToLeft);
    QCOMPARE(int(LanguageContext::layoutDirection()), expected);
    QCOMPARE(LanguageContext::currentLanguage().rightToLeft, rightToLeft);
}

QTEST_MAIN(TestLanguageContext)
#include "tst_languagecontext.moc"
