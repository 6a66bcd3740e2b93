// The pictures built into Orvisto and the sample languages built beside it: every picture
// the wizard and its dialogs ask for is there, at the size the look is laid out for.
#include "inixmlreader.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QResource>
#include <QTranslator>
#include <QtTest>

namespace {

// The build has to define ZANDREL_SAMPLE_BIN as a string literal naming the folder that holds both
// the .rcc and the .qm files.
const QString SampleFolder = QStringLiteral(ZANDREL_SAMPLE_BIN);

} // namespace

class TestSampleData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void builtInPictureSizes_data();
    void builtInPictureSizes();
    void windowMaskHasRoundedCorners();
    void sampleLanguage_data();
    void sampleLanguage();
    void rightToLeftAmountsKeepTheirReadingOrder_data();
    void rightToLeftAmountsKeepTheirReadingOrder();
    void logTextIsTranslated_data();
    void logTextIsTranslated();
};

void TestSampleData::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestSampleData::builtInPictureSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wizardbg") << "wizardbg" << QSize(720, 500);
    QTest::newRow("bgmask") << "bgmask" << QSize(720, 500);
    // These page pictures are as wide as the 720x500 window background but 50 pixels lower.
    for (const char *page : {"checkdabg", "licensebg", "choosepathbg", "installdabg", "downloaddabg"})
        QTest::newRow(page) << page << QSize(720, 450);
    QTest::newRow("msgboxbg") << "msgboxbg" << QSize(406, 236);
    QTest::newRow("filedlgbg") << "filedlgbg" << QSize(328, 378);
    for (const char *button : {"nordlgbtnbg", "hldlgbtnbg", "prdlgbtnbg"})
        QTest::newRow(button) << button << QSize(122, 30);
    for (const char *button : {"norbrwbtnbg", "hlbrwbtnbg", "prbrwbtnbg"})
        QTest::newRow(button) << button << QSize(152, 19);
}

void TestSampleData::builtInPictureSizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage picture(QStringLiteral(":/images/%1.png").arg(name));
    // A picture that is missing or cannot be decoded is null, so it is reported by name here
    // instead of as a size mismatch.
    QVERIFY2(!picture.isNull(), qPrintable(name));
    QCOMPARE(picture.size(), size);
}

void TestSampleData::windowMaskHasRoundedCorners()
{
    const QImage mask(QStringLiteral(":/images/bgmask.png"));
    QVERIFY(!mask.isNull());
    // Pixels count from 0, so the last one of a 720x500 picture is (719, 499). The point (2, 2)
    // shows that more than the outermost pixel is cut away.
    for (const QPoint corner : {QPoint(0, 0), QPoint(719, 0), QPoint(0, 499), QPoint(719, 499), QPoint(2, 2)})
        QCOMPARE(qAlpha(mask.pixel(corner)), 0);
    // The edge must be solid again 15 pixels from a corner: 719 - 15 = 704 and 499 - 15 = 484. A
    // circle of radius 15 around (15, 15) fits these points, as (2, 2) lies about 18 from its
    // centre and (10, 10) about 7.
    for (const QPoint inside : {QPoint(360, 250), QPoint(15, 0), QPoint(0, 15), QPoint(704, 499), QPoint(719, 484),
                                QPoint(10, 10)})
        QCOMPARE(qAlpha(mask.pixel(inside)), 255);
}

void TestSampleData::sampleLanguage_data()
{
    QTest::addColumn<QString>("id");
    // Tells whether a .qm file must exist beside the resource; the test compares both ways, so a
    // USeng translation file would fail as well.
    QTest::addColumn<bool>("translated");
    QTest::newRow("USeng") << "USeng" << false;
    QTest::newRow("DEger") << "DEger" << true;
    QTest::newRow("ILheb") << "ILheb" << true;
}

void TestSampleData::sampleLanguage()
{
    QFETCH(QString, id);
    QFETCH(bool, translated);
    const QString resource = SampleFolder + QStringLiteral("/Orvisto%1.rcc").arg(id);
    QCOMPARE(QFile::exists(SampleFolder + QStringLiteral("/Orvisto%1.qm").arg(id)), translated);
    QVERIFY2(QResource::registerResource(resource), qPrintable(resource));

    {
        // The reader lives in its own block so that it is destroyed before the resource is
        // unregistered further down.
        const IniXmlReader product(QStringLiteral(":/ProdCfg.xml"));
        for (const char *key : {"ProdName", "SystemName", "IntroPageString1", "InstallProdPageString1",
                                "FinishPageString1"})
            QVERIFY2(!product.get_value(QLatin1String(key)).isEmpty(), key);
    }

    for (const char *page : {"introbg", "finishbg", "installprodbg"})
        QCOMPARE(QImage(QStringLiteral(":/images/%1.png").arg(QLatin1String(page))).size(), QSize(720, 450));
    QVERIFY(!QImage(QStringLiteral(":/images/logo.png")).isNull());
    // The wizard sizes its buttons from the normal picture; the other states must match it.
    const QSize buttonSize = QImage(QStringLiteral(":/images/norbtnbg.png")).size();
    // A picture that fails to load has size 0x0, and four missing ones would match one another.
    // The lower bound rules that out before the states are compared.
    QVERIFY(buttonSize.width() >= 100 && buttonSize.height() >= 24);
    for (const char *state : {"hlbtnbg", "prbtnbg", "disbtnbg"})
        QCOMPARE(QImage(QStringLiteral(":/images/%1.png").arg(QLatin1String(state))).size(), buttonSize);

    // Gone from ":/" for the next language even if something still held on to it.
    QResource::unregisterResource(resource);
    // The next row registers its own file under the same path, so a leftover could be read in its
    // place. The check looks at the path itself rather than at what unregisterResource() returned.
    QVERIFY(!QFile::exists(QStringLiteral(":/ProdCfg.xml")));
}

void TestSampleData::rightToLeftAmountsKeepTheirReadingOrder_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    // The part of the translation that must stay together, with its place markers not yet filled
    // in. In the first row it is just the start of a longer sentence.
    QTest::addColumn<QString>("amount");
    QTest::newRow("space") << "ChoosePathPage" << "%1 MB of free space is required." << "%1 MB";
    QTest::newRow("downloaded") << "DownloadDAPage" << "%1/%2 MB" << "%1/%2 MB";
    QTest::newRow("speed") << "DownloadDAPage" << "%1 KB/s" << "%1 KB/s";
}

void TestSampleData::rightToLeftAmountsKeepTheirReadingOrder()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, amount);
    QTranslator hebrew;
    // The translator is asked directly and never installed, so the application's own texts do not
    // change and no resource has to be registered.
    QVERIFY(hebrew.load(SampleFolder + QStringLiteral("/OrvistoILheb.qm")));
    // Context and source text must match the entry in the .qm file exactly. Without a match the
    // result is empty, and the check below fails.
    const QString text = hebrew.translate(context.toLatin1().constData(), source.toLatin1().constData());
    // Inside a left-to-right isolate "0.9 MB" reads as it does in English, not as "MB 0.9".
    QVERIFY2(text.contains(QChar(0x2066) + amount + QChar(0x2069)), qPrintable(text));
}

void TestSampleData::logTextIsTranslated_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("DEger") << "DEger";
    QTest::newRow("ILheb") << "ILheb";
}

void TestSampleData::logTextIsTranslated()
{
    QFETCH(QString, id);
    QTranslator translator;
    QVERIFY(translator.load(SampleFolder + QStringLiteral("/Orvisto%1.qm").arg(id)));
    // A translator returns an empty string for a text it does not know, not the source text. The
    // first check therefore catches a missing entry, and the second an entry that merely repeats
    // the English.
    const QString text = translator.translate("WizardLog", "The log files tell what went wrong:");
    QVERIFY(!text.isEmpty());
    QVERIFY(text != QLatin1String("The log files tell what went wrong:"));
}

QTEST_MAIN(TestSampleData)
#include "tst_sampledata.moc"
