/*
 * Turns the proxy environment variables into a QNetworkProxy for one URL. for_url takes the first
 * variable set for the URL's scheme, drops it when bypasses finds the host in the no_proxy list,
 * and parses the rest as a proxy address. The variables are read afresh on each call and nothing
 * is kept between calls.
 */
#include "environmentproxy.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QtGlobal>

namespace {

// libcurl's port for a proxy address that names none.
constexpr int DefaultProxyPort = 1080;

// A variable holding only blanks counts as unset, so the search goes on to the next name.
QString firstSet(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString withoutBrackets(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return host;
}

bool entryNames(const QString &host, QString entry)
{
    if (entry == QLatin1String("*"))
        return true;
    const QHostAddress address(host);
    if (!address.isNull() && entry.contains(QLatin1Char('/'))) {
        const QPair<QHostAddress, int> range = QHostAddress::parseSubnet(entry);
        return !range.first.isNull() && address.isInSubnet(range);
    }
    entry = withoutBrackets(entry);
    if (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    // Blanks or a lone dot are empty by now; the suffix test below would otherwise match a host
    // ending in a dot.
    if (entry.isEmpty())
        return false;
    if (!address.isNull())
        return address.isEqual(QHostAddress(entry));
    return host.compare(entry, Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1Char('.') + entry, Qt::CaseInsensitive);
}

} // namespace

bool EnvironmentProxy::bypasses(const QString &host, const QString &noProxyList)
{
    const QString bare = withoutBrackets(host);
    const QStringList entries = noProxyList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (entryNames(bare, entry.trimmed()))
            return true;
    }
    return false;
}

QNetworkProxy EnvironmentProxy::for_url(const QUrl &url)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QString named = secure ? firstSet({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                                 : firstSet({"http_proxy", "all_proxy", "ALL_PROXY"});
    if (named.isEmpty() || bypasses(url.host(), firstSet({"no_proxy", "NO_PROXY"})))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // A proxy named without a scheme is a web proxy, as for libcurl.
    const QUrl proxyUrl = QUrl(named.contains(QLatin1String("://")) ? named : QStringLiteral("http://") + named);
    const QString scheme = proxyUrl.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::HttpProxy;
    if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h"))
        type = QNetworkProxy::Socks5Proxy;
    else if (scheme != QLatin1String("http") || !proxyUrl.isValid() || proxyUrl.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);  // the caller refuses what it cannot use
    // proxy.lan:3128 gives port 3128, plain proxy.lan gives 1080. Credentials are percent-decoded:
    // a%40b becomes a@b.
    return QNetworkProxy(type, proxyUrl.host(), quint16(proxyUrl.port(DefaultProxyPort)),
                         proxyUrl.userName(QUrl::FullyDecoded), proxyUrl.password(QUrl::FullyDecoded));
}
