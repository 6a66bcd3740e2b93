// The proxy that the usual variables name for an address, as libcurl reads them for the HTTPS
// worker: http_proxy (https_proxy or HTTPS_PROXY for https), then all_proxy or ALL_PROXY,
// unless no_proxy or NO_PROXY names the host. The capital HTTP_PROXY is left alone, as
// libcurl does: where a program runs behind a web server, a request's "Proxy:" header arrives
// under that name.
#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QUrl>

class EnvironmentProxy
{
public:
    // NoProxy when no variable applies; a proxy URL may carry a user and password.
    // DefaultProxy when the variable names something other than an http or socks5 proxy.
    static QNetworkProxy for_url(const QUrl &url);
    // True when the no_proxy list (entries separated by commas: "*", a host or domain, with
    // or without a leading dot, an address, or an address range such as 10.0.0.0/8) names host.
    static bool bypasses(const QString &host, const QString &noProxyList);

    EnvironmentProxy() = delete;
};
