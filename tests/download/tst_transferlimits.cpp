// The bounds of every transfer and their test-only settings, which may shorten a bound but
// never lengthen it or turn it off.
#include "scopedenvironment.h"
#include "transferlimits.h"

#include <QScopeGuard>
#include <QTest>

class tst_TransferLimits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testSettingsOnlyShorten_data();
    void testSettingsOnlyShorten();
    void defaultsWithoutSettings();
};

namespace {

const char *const Settings[] = {"ZANDREL_TEST_CONNECT_TIMEOUT", "ZANDREL_TEST_LOW_SPEED_TIME",
                                "ZANDREL_TEST_OVERALL_TIME"};

int boundOf(const QByteArray &setting)
{
    if (setting == "ZANDREL_TEST_CONNECT_TIMEOUT")
        return TransferLimits::connectTimeoutSeconds();
    if (setting == "ZANDREL_TEST_LOW_SPEED_TIME")
        return TransferLimits::lowSpeedSeconds();
    return TransferLimits::overallSeconds();
}

int defaultOf(const QByteArray &setting)
{
    if (setting == "ZANDREL_TEST_CONNECT_TIMEOUT")
        return 30;
    if (setting == "ZANDREL_TEST_LOW_SPEED_TIME")
        return 60;
    return 120;
}

} // namespace

void tst_TransferLimits::init()
{
    for (const char *setting : Settings)
        qunsetenv(setting);
}

void tst_TransferLimits::testSettingsOnlyShorten_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("seconds");

    const QByteArray connect = "ZANDREL_TEST_CONNECT_TIMEOUT";
    const QByteArray lowSpeed = "ZANDREL_TEST_LOW_SPEED_TIME";
    const QByteArray overall = "ZANDREL_TEST_OVERALL_TIME";
    QTest::newRow("connect: shortened") << connect << QByteArray("2") << 2;
    QTest::newRow("connect: 120 does not lengthen") << connect << QByteArray("120") << 30;
    QTest::newRow("connect: the bound itself") << connect << QByteArray("30") << 30;
    QTest::newRow("connect: 0 does not turn it off") << connect << QByteArray("0") << 30;
    QTest::newRow("connect: -1") << connect << QByteArray("-1") << 30;
    QTest::newRow("connect: not a number") << connect << QByteArray("abc") << 30;
    QTest::newRow("connect: empty") << connect << QByteArray("") << 30;
    QTest::newRow("low speed: shortened") << lowSpeed << QByteArray("3") << 3;
    QTest::newRow("low speed: 600 does not lengthen") << lowSpeed << QByteArray("600") << 60;
    QTest::newRow("low speed: 0") << lowSpeed << QByteArray("0") << 60;
    QTest::newRow("low speed: -1") << lowSpeed << QByteArray("-1") << 60;
    QTest::newRow("low speed: not a number") << lowSpeed << QByteArray("abc") << 60;
    QTest::newRow("overall: shortened") << overall << QByteArray("4") << 4;
    QTest::newRow("overall: 600 does not lengthen") << overall << QByteArray("600") << 120;
    QTest::newRow("overall: 0") << overall << QByteArray("0") << 120;
    QTest::newRow("overall: -1") << overall << QByteArray("-1") << 120;
    QTest::newRow("overall: not a number") << overall << QByteArray("abc") << 120;
}

void tst_TransferLimits::testSettingsOnlyShorten()
{
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, value);
    QFETCH(int, seconds);

    ScopedEnvironment environment;
    environment.set(setting, value);
    QCOMPARE(boundOf(setting), seconds);
    // A setting shortens its own bound only.
    for (const char *other : Settings) {
        if (setting != other)
            QCOMPARE(boundOf(other), defaultOf(other));
    }
}

void tst_TransferLimits::defaultsWithoutSettings()
{
    QCOMPARE(TransferLimits::connectTimeoutSeconds(), 30);
    QCOMPARE(TransferLimits::lowSpeedSeconds(), 60);
    QCOMPARE(TransferLimits::lowSpeedBytesPerSecond(), 1);
    QCOMPARE(TransferLimits::overallSeconds(), 120);
}

QTEST_GUILESS_MAIN(tst_TransferLimits)
#include "tst_transferlimits.moc"
