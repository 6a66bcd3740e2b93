#include "httpdownloadhelper.h"

#include "environmentproxy.h"
#include "filebodysink.h"
#include "logging.h"
#include "platform.h"
#include "transferlimits.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

enum ErrorCode {
    NoError = 0,
    EmptyFilePath = 5,
    TargetNotWritable = 6,
    Busy = 24,
    InvalidUrl = 25,
    InvalidScheme = 26,
    InvalidPath = 27,
    TransferFailed = 28,
};

// A server that keeps redirecting would otherwise never let the transfer end.
constexpr int MaxRedirects = 10;

// How often a running request's progress is looked at.
constexpr int WatchIntervalMs = 250;

// Redirect pages are a few lines of HTML; a link is looked for in this much of one, so that
// a page of any size read back into memory cannot exhaust it.
constexpr qint64 MaxRedirectPage = 1 << 20;

int clampedToInt(qint64 value)
{
    return int(qBound(qint64(0), value, qint64(std::numeric_limits<int>::max())));
}

} // namespace

HttpDownloadHelper::HttpDownloadHelper()
    : QObject(nullptr)
    , m_manager(new QNetworkAccessManager(this))
{
    m_watch.setInterval(WatchIntervalMs);
    connect(&m_watch, &QTimer::timeout, this, &HttpDownloadHelper::check_progress);
}

HttpDownloadHelper::~HttpDownloadHelper()
{
    // The manager takes an unfinished reply with it; nothing of it may reach this helper.
    if (m_reply)
        m_reply->disconnect(this);
}

int HttpDownloadHelper::last_error() const
{
    return m_error;
}

bool HttpDownloadHelper::download_file(const QString &url, const QString &filePath)
{
    if (m_busy) {
        m_error = Busy;
        qWarning() << "[HttpDownloadHelper::download_file] Http object is busy!";
        return false;
    }
    return start_request(url, filePath);
}

bool HttpDownloadHelper::start_request(const QString &urlText, const QString &filePath)
{
    const QUrl url(urlText);
    if (!url.isValid()) {
        m_error = InvalidUrl;
        qWarning() << "[HttpDownloadHelper::download_file] Url is invalid:" << quoted(urlText);
        return false;
    }
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        m_error = InvalidScheme;
        qWarning() << "[HttpDownloadHelper::download_file] Url scheme is invalid, must be \"http\":"
                   << quoted(urlText);
        return false;
    }
    if (url.path().isEmpty()) {
        m_error = InvalidPath;
        qWarning() << "[HttpDownloadHelper::download_file] Url path is invalid:" << quoted(urlText);
        return false;
    }
    // The proxy the environment names, as the HTTPS worker's libcurl takes it; none else.
    const QNetworkProxy proxy = EnvironmentProxy::for_url(url);
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        m_error = InvalidUrl;
        qWarning() << "[HttpDownloadHelper::download_file] The proxy named by the environment is not an http or"
                   << "socks5 address";
        return false;
    }
    if (filePath.isEmpty()) {
        m_error = EmptyFilePath;
        qWarning() << "[HttpDownloadHelper::download_file] File path is empry!";
        return false;
    }
    if (QFile::exists(filePath)) {
        QFile::setPermissions(filePath, QFile::permissions(filePath) | QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(filePath);
    }
    m_file = std::make_unique<QFile>(filePath);
    // Unbuffered: a write that fails tells so at once, not at a later flush.
    if (!Platform::openRegularFile(*m_file, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_file.reset();
        m_error = TargetNotWritable;
        qWarning() << "[HttpDownloadHelper::download_file] Failed to open the target file" << quoted(filePath);
        return false;
    }
    m_filePath = filePath;

    m_redirecting = false;
    m_headerChecked = false;
    // Only the path goes out: no query, no fragment, no user name.
    QUrl target;
    target.setScheme(QStringLiteral("http"));
    target.setHost(url.host());
    target.setPort(url.port(80));
    target.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    QNetworkRequest request(target);
    // The link of a redirect is read from the page's body, never from Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_busy = true;
    m_manager->setProxy(proxy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpDownloadHelper::response_header_received);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpDownloadHelper::data_read_progress);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownloadHelper::body_received);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownloadHelper::request_finished);
    connect(m_reply, &QNetworkReply::requestSent, this, &HttpDownloadHelper::request_sent);
    start_watch();
    return true;
}

void HttpDownloadHelper::start_watch()
{
    m_connected = false;
    m_received = 0;
    m_samples.clear();
    m_clock.start();
    m_watch.start();
}

// The request went out: the connection stands, and from now on the body must keep coming.
void HttpDownloadHelper::request_sent()
{
    if (m_connected)
        return;
    m_connected = true;
    m_clock.start();
    m_samples.assign(1, {0, m_received});
}

// A server that takes the connection and then stays silent, or trickles the body out, must
// not hold the caller for ever.
void HttpDownloadHelper::check_progress()
{
    if (!m_reply) {
        m_watch.stop();
        return;
    }
    const qint64 now = m_clock.elapsed();
    if (!m_connected) {
        if (now >= TransferLimits::connectTimeoutSeconds() * 1000LL)
            abort_request(QStringLiteral("Connection timed out"));
        return;
    }
    const qint64 span = TransferLimits::lowSpeedSeconds() * 1000LL;
    m_samples.emplace_back(now, m_received);
    // The oldest sample kept is the newest one at least a span old.
    while (m_samples.size() > 1 && now - m_samples[1].first >= span)
        m_samples.pop_front();
    const auto [since, receivedThen] = m_samples.front();
    if (now - since < span)
        return;
    if (m_received - receivedThen < TransferLimits::lowSpeedBytesPerSecond() * (now - since) / 1000)
        abort_request(QStringLiteral("Operation too slow"));
}

// Decides once per response on its status; a status that is not accepted ends the transfer.
bool HttpDownloadHelper::status_accepted()
{
    if (m_headerChecked)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true;  // no response yet: the transfer error tells what happened
    m_headerChecked = true;
    switch (status.toInt()) {
    case 200:
        return room_for_body();
    case 301:
    case 302:
    case 303:
    case 307:
        m_redirecting = true;
        return true;
    default:
        break;
    }
    qWarning() << "[HttpDownloadHelper::response_header_received] HTTP Download failed:" << status.toInt()
               << quoted(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    abort_request(QStringLiteral("Request aborted"));
    return false;
}

// The bound the HTTPS worker keeps for a file: a body whose announced length its disk cannot
// hold ends as soon as the header shows it, as a full disk would end it later.
bool HttpDownloadHelper::room_for_body()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || FileBodySink::diskHasRoom(m_file->handle(), length.toULongLong()))
        return true;
    abort_request(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    return false;
}

void HttpDownloadHelper::response_header_received()
{
    status_accepted();
}

void HttpDownloadHelper::data_read_progress(qint64 done, qint64 total)
{
    if (m_redirecting)
        return;
    // At the end Qt gives the received count as the total of a body without a length.
    const bool announced = m_reply->header(QNetworkRequest::ContentLengthHeader).isValid();
    emit progress(clampedToInt(done), announced ? clampedToInt(total) : 0);
}

void HttpDownloadHelper::body_received()
{
    if (!status_accepted())
        return;
    const QByteArray block = m_reply->readAll();
    m_received += block.size();
    if (m_file->write(block) == block.size())
        return;
    // A full disk must not end as a finished download with a short file. A file opened on a
    // descriptor keeps no reason of its own; the failed write left it in errno.
    abort_request(QString::fromLocal8Bit(std::strerror(errno)));
}

void HttpDownloadHelper::request_finished()
{
    if (!status_accepted())
        return;
    body_received();
    if (!m_reply)
        return;  // the last block could not be written
    const QNetworkReply::NetworkError error = m_reply->error();
    const QString errorText = m_reply->errorString();
    drop_reply();
    if (error != QNetworkReply::NoError) {
        fail(errorText);
        return;
    }
    m_file->close();
    if (m_redirecting) {
        follow_redirect();
        return;
    }
    finish(NoError);
}

// Qt's own abort() would report a second error for a reply whose status already carries
// one; dropping the reply ends the transfer without it.
void HttpDownloadHelper::abort_request(const QString &reason)
{
    drop_reply();
    fail(reason);
}

void HttpDownloadHelper::drop_reply()
{
    // The reply may be delivering the signal that got us here: it goes once that has returned.
    m_watch.stop();
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
}

void HttpDownloadHelper::fail(const QString &reason)
{
    qWarning() << "[HttpDownloadHelper::request_finished] HTTP Download failed:" << quoted(reason);
    m_file->close();
    QFile::remove(m_filePath);
    finish(TransferFailed);
}

void HttpDownloadHelper::follow_redirect()
{
    const QString link = redirect_link();
    if (link.isEmpty()) {
        // The page stays in the target file: it may tell where the file went.
        qWarning() << "[HttpDownloadHelper::request_finished] HTTP redirect URL is empty!";
        finish(TransferFailed);
        return;
    }
    if (m_redirects == MaxRedirects) {
        qWarning() << "[HttpDownloadHelper::request_finished] Too many HTTP redirects:" << quoted(link);
        QFile::remove(m_filePath);
        finish(TransferFailed);
        return;
    }
    ++m_redirects;
    m_file.reset();
    m_busy = false;
    if (!start_request(link, m_filePath)) {
        m_busy = true;
        emit done(true);
    }
}

// The link of a redirect page: the quoted text of its first anchor.
QString HttpDownloadHelper::redirect_link() const
{
    QFile page(m_filePath);
    if (!Platform::openRegularFile(page, QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = page.read(MaxRedirectPage);
    page.close();
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    const QString text = QString::fromLatin1(bytes);

    static const QRegularExpression anchor(QStringLiteral("<[aA] *[hH][rR][eE][fF] *= *\".+\""),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = anchor.match(text);
    if (!match.hasMatch())
        return QString();
    const qsizetype open = text.indexOf(QLatin1Char('"'), match.capturedStart());
    const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
    return text.mid(open + 1, close - open - 1);
}

void HttpDownloadHelper::finish(int errorCode)
{
    m_error = errorCode;
    emit done(m_error != NoError);
}
