/*
 * Checks the reading and writing of a package header against bytes laid out by hand. The reading
 * tests put such bytes behind a QDataStream, call read_package_info and compare the stream's
 * status and the record's fields; one writing test goes the other way and must arrive at the same
 * bytes. Field order matters in both directions: marker, six strings, then the two numbers.
 * Damaged headers come from data rows that name what the record must still hold.
 */
#include "handbytes.h"
#include "handmadepackage.h"
#include "packageinfo.h"

#include <QDataStream>
#include <QRegularExpression>
#include <QtTest>

class TestPackageInfo : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. failOnWarning lasts only for the test it
    // is set in, so it has to be set afresh here.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void freshRecordHoldsMarkerAndEmptyStrings();
    void markerIsZnau();
    void readsHandWrittenHeader();
    void readsNullStringAsEmpty();
    void leavesStreamAtPayload();
    void forcesStreamVersion();
    void damagedHeaderReadsEmpty_data();
    void damagedHeaderReadsEmpty();
    void writtenHeaderMatchesHandWrittenBytes();
};

void TestPackageInfo::freshRecordHoldsMarkerAndEmptyStrings()
{
    const PackageInfo info;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(info.marker.data()), 4), QByteArray::fromHex("5a4e4155"));
    QCOMPARE(package_marker_bytes(), info.marker);
    QVERIFY(info.targetFolder.isEmpty());
    QVERIFY(info.autoExecArgs.isEmpty());
    QCOMPARE(info.dataLength, 0);
    QCOMPARE(info.checkSum, 0u);
}

void TestPackageInfo::markerIsZnau()
{
    QCOMPARE(package_marker(), QByteArray::fromHex("5a4e4155"));
}

void TestPackageInfo::readsHandWrittenHeader()
{
    const QByteArray bytes = HandmadePackage::package();
    QDataStream in(bytes);
    PackageInfo info;
    read_package_info(in, info);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(info.marker[0], qint8(0x5A));
    QCOMPARE(info.marker[3], qint8(0x55));
    QCOMPARE(info.targetFolder, QStringLiteral("$install"));
    QCOMPARE(info.versionName, QStringLiteral("Prod"));
    QCOMPARE(info.versionNumber, QStringLiteral("12"));
    QCOMPARE(info.configFile, QStringLiteral("Cfg/prod.xml"));
    QCOMPARE(info.autoExecFile, QString());
    QCOMPARE(info.autoExecArgs, QString());
    QCOMPARE(info.dataLength, 284);
    QCOMPARE(info.checkSum, 13384u);
}

void TestPackageInfo::readsNullStringAsEmpty()
{
    using namespace HandBytes;
    // A null string has no characters but still takes up its length field, so the fields behind it
    // must land in place: -q, 7 and 9 show that nothing was skipped or read twice.
    const QByteArray bytes = QByteArray("ZNAU") + str("$temp") + nullStr() + str("1") + nullStr()
        + nullStr() + str("-q") + u64(7) + u64(9);
    QDataStream in(bytes);
    PackageInfo info;
    read_package_info(in, info);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(info.targetFolder, QStringLiteral("$temp"));
    QVERIFY(info.versionName.isEmpty());
    QVERIFY(info.autoExecFile.isEmpty());
    QCOMPARE(info.autoExecArgs, QStringLiteral("-q"));
    QCOMPARE(info.dataLength, 7);
    QCOMPARE(info.checkSum, 9u);
}

void TestPackageInfo::leavesStreamAtPayload()
{
    const QByteArray bytes = HandmadePackage::package();
    QDataStream in(bytes);
    PackageInfo info;
    read_package_info(in, info);
    QCOMPARE(in.device()->pos(), HandmadePackage::header().size());
}

void TestPackageInfo::forcesStreamVersion()
{
    const QByteArray bytes = HandmadePackage::header();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    // Read little-endian, the first string's length of 16 bytes (00 00 00 10) would become
    // 0x10000000, so the 284 below comes out only if the reader sets the byte order itself.
    in.setByteOrder(QDataStream::LittleEndian);
    PackageInfo info;
    read_package_info(in, info);
    QCOMPARE(in.version(), int(QDataStream::Qt_4_6));
    QCOMPARE(info.dataLength, 284);
}

void TestPackageInfo::damagedHeaderReadsEmpty_data()
{
    using namespace HandBytes;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("targetFolder");

    const QByteArray good = HandmadePackage::header();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("marker only") << QByteArray("ZNAU") << QString();
    QTest::newRow("cut inside the first string") << good.left(10) << QString();
    // Three bytes short, the cut falls in checkSum, the last field: the strings are already read
    // and stay, while the number comes back as 0.
    QTest::newRow("cut inside the numbers") << good.left(good.size() - 3) << QStringLiteral("$install");
    // The length is even and so possible for UTF-16; only running out after 64 bytes shows that it
    // is wrong.
    QTest::newRow("string length beyond the end")
        << QByteArray("ZNAU") + u32(0x7FFFFFFE) + QByteArray(64, 'a') << QString();
    // UTF-16 takes two bytes a unit, so a length of 3 is refused although enough bytes follow.
    QTest::newRow("odd string length") << QByteArray("ZNAU") + u32(3) + QByteArray(64, 'a') << QString();
}

void TestPackageInfo::damagedHeaderReadsEmpty()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, targetFolder);
    QDataStream in(bytes);
    PackageInfo info;
    read_package_info(in, info);
    QVERIFY(in.status() != QDataStream::Ok);
    QCOMPARE(info.targetFolder, targetFolder);
    QVERIFY(info.autoExecArgs.isEmpty());
    QCOMPARE(info.checkSum, 0u);
}

void TestPackageInfo::writtenHeaderMatchesHandWrittenBytes()
{
    PackageInfo info;
    info.targetFolder = QStringLiteral("$install");
    info.versionName = QStringLiteral("Prod");
    info.versionNumber = QStringLiteral("12");
    info.configFile = QStringLiteral("Cfg/prod.xml");
    info.dataLength = 284;
    info.checkSum = 13384;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version set by the caller must not change the bytes. The two strings left unset count
    // too: QDataStream writes a null QString with the length 0xFFFFFFFF and an empty one with 0.
    out.setVersion(QDataStream::Qt_6_0);
    write_package_info(out, info);
    QCOMPARE(bytes.toHex(), HandmadePackage::header().toHex());
}

QTEST_GUILESS_MAIN(TestPackageInfo)
#include "tst_packageinfo.moc"
