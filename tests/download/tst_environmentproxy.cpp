// The no_proxy rule of the plain HTTP helper, entry by entry, as libcurl applies it for the
// HTTPS worker: a domain matches only at a dot boundary, an address range by its mask.
#include "environmentproxy.h"

#include <QTest>

class tst_EnvironmentProxy : public QObject
{
    Q_OBJECT

private slots:
    void bypasses_data();
    void bypasses();
};

void tst_EnvironmentProxy::bypasses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("noProxy");
    QTest::addColumn<bool>("bypassed");

    QTest::newRow("empty list") << "example.com" << "" << false;
    QTest::newRow("*") << "example.com" << "*" << true;
    QTest::newRow("the host itself") << "example.com" << "example.com" << true;
    QTest::newRow("case does not matter") << "WWW.Example.COM" << "example.com" << true;
    QTest::newRow("a subdomain") << "www.example.com" << "example.com" << true;
    QTest::newRow("a subdomain, entry with a leading dot") << "www.example.com" << ".example.com" << true;
    QTest::newRow("the domain, entry with a leading dot") << "example.com" << ".example.com" << true;
    QTest::newRow("no dot boundary") << "badexample.com" << "example.com" << false;
    QTest::newRow("no dot boundary, entry with a leading dot") << "badexample.com" << ".example.com" << false;
    QTest::newRow("a longer name is not a suffix") << "example.com.evil" << "example.com" << false;
    QTest::newRow("the entry is a subdomain of the host") << "example.com" << "www.example.com" << false;
    QTest::newRow("one of several, blanks around") << "www.example.com" << "localhost, example.com ,10.0.0.1" << true;
    QTest::newRow("none of several") << "example.org" << "localhost,example.com" << false;
    QTest::newRow("an address") << "127.0.0.1" << "127.0.0.1" << true;
    QTest::newRow("another address") << "127.0.0.2" << "127.0.0.1" << false;
    QTest::newRow("in 127.0.0.0/8") << "127.1.2.3" << "127.0.0.0/8" << true;
    QTest::newRow("not in 127.0.0.0/8") << "128.1.2.3" << "127.0.0.0/8" << false;
    QTest::newRow("in 10.0.0.0/24") << "10.0.0.200" << "10.0.0.0/24" << true;
    QTest::newRow("not in 10.0.0.0/24") << "10.0.1.1" << "10.0.0.0/24" << false;
    QTest::newRow("/0 takes every IPv4 address") << "192.0.2.7" << "0.0.0.0/0" << true;
    QTest::newRow("/32 takes that address") << "10.0.0.1" << "10.0.0.1/32" << true;
    QTest::newRow("/32 takes no other") << "10.0.0.2" << "10.0.0.1/32" << false;
    QTest::newRow("::1/128") << "::1" << "::1/128" << true;
    QTest::newRow("::1/128, host in brackets") << "[::1]" << "::1/128" << true;
    QTest::newRow("not in ::1/128") << "::2" << "::1/128" << false;
    QTest::newRow("an IPv4 host is not in an IPv6 range") << "127.0.0.1" << "::1/128" << false;
    QTest::newRow("a range does not match a name") << "localhost" << "127.0.0.0/8" << false;
    QTest::newRow("a range that does not parse") << "10.0.0.1" << "10.0.0.0/33" << false;
    QTest::newRow("an IPv6 address in brackets") << "[::1]" << "[::1]" << true;
}

void tst_EnvironmentProxy::bypasses()
{
    QFETCH(QString, host);
    QFETCH(QString, noProxy);
    QFETCH(bool, bypassed);
    QCOMPARE(EnvironmentProxy::bypasses(host, noProxy), bypassed);
}

QTEST_GUILESS_MAIN(tst_EnvironmentProxy)
#include "tst_environmentproxy.moc"
