// Every picture, built in and in each sample language file, has its "@2x" twin at exactly
// twice its size, inside the resource itself (so the .qrc lists it), and no twin is alone.
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QResource>
#include <QTest>

// Both tests hand a resource folder to twinFaults(), then check that its list is empty and that
// the number of pictures is the expected one.
class HiDpiPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void builtInPicturesHaveTwins();
    void languagePicturesHaveTwins_data();
    void languagePicturesHaveTwins();

private:
    // The faults of the resource folder's pictures, one line each; *pictures counts its
    // 1x pictures.
    static QStringList twinFaults(const QString &folder, int *pictures);
};

// Collects every fault instead of stopping at the first, so one run names all the pictures to
// mend.
QStringList HiDpiPicturesTest::twinFaults(const QString &folder, int *pictures)
{
    const QString twinSuffix = QStringLiteral("@2x.png");
    QStringList faults;
    *pictures = 0;
    // Goes through the files of this one folder; sub-folders are not entered.
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(twinSuffix)) {
            if (!QFile::exists(path.left(path.size() - twinSuffix.size()) + QStringLiteral(".png")))
                faults << QStringLiteral("%1 has no 1x picture").arg(path);
            // A twin is not counted and not measured here; its size is checked when its 1x picture
            // comes up.
            continue;
        }
        ++*pictures;
        const QString twin = path.left(path.size() - 4) + twinSuffix;
        const QImage picture(path);
        const QImage large(twin);
        if (picture.isNull())
            faults << QStringLiteral("%1 does not load").arg(path);
        else if (large.isNull())
            faults << QStringLiteral("%1 has no twin %2").arg(path, twin);
        else if (large.size() != picture.size() * 2)
            faults << QStringLiteral("%1 is %2x%3, its twin %4x%5")
                          .arg(path)
                          .arg(picture.width())
                          .arg(picture.height())
                          .arg(large.width())
                          .arg(large.height());
    }
    return faults;
}

void HiDpiPicturesTest::builtInPicturesHaveTwins()
{
    int pictures = 0;
    const QStringList faults = twinFaults(QStringLiteral(":/images"), &pictures);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // An empty or mistyped folder would have no faults either, so the count is checked as well. It
    // has to change with the number of built-in pictures.
    QCOMPARE(pictures, 15);
}

void HiDpiPicturesTest::languagePicturesHaveTwins_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("USeng") << QStringLiteral("USeng");
    QTest::newRow("DEger") << QStringLiteral("DEger");
    QTest::newRow("ILheb") << QStringLiteral("ILheb");
}

void HiDpiPicturesTest::languagePicturesHaveTwins()
{
    QFETCH(QString, id);
    const QString file = QStringLiteral(ZANDREL_SAMPLE_BIN_DIR "/Orvisto%1.rcc").arg(id);
    // Mounted under a root with the id in it, so the file's "/images" does not mix with the
    // built-in ":/images".
    const QString root = QStringLiteral("/language-%1").arg(id);
    QVERIFY2(QResource::registerResource(file, root), qPrintable(file));
    int pictures = 0;
    const QStringList faults = twinFaults(QLatin1Char(':') + root + QStringLiteral("/images"), &pictures);
    // Done before the faults are checked, because a failing QVERIFY leaves the function and the
    // file would stay registered for the next row.
    QVERIFY(QResource::unregisterResource(file, root));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(pictures, 8);
}

QTEST_GUILESS_MAIN(HiDpiPicturesTest)
#include "tst_hidpipictures.moc"
