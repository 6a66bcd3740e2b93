#include "resumabletransfer.h"

#include "bodysink.h"
#include "myfundlprogress.h"
#include "platform.h"
#include "transferlimits.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <curl/curl.h>

#include <array>
#include <memory>

namespace {

// A server that keeps redirecting would otherwise hold the transfer for ever.
constexpr int MaxRedirects = 10;
constexpr long StatusOk = 200;
constexpr long StatusPartial = 206;
constexpr long StatusFound = 302;

// A body that breaks off is asked for again after these waits, one per try.
constexpr std::array<int, 3> RetryDelaysMs{1000, 2000, 4000};

// A redirect's page is a few lines of HTML and never the download; one that goes on beyond
// this is refused, so that an endless page cannot hold the transfer.
constexpr quint64 MaxRedirectPage = quint64(1) << 20;

constexpr long ReceiveBufferBytes = 128 * 1024;

// A bundle of authorities is a few hundred KiB; anything far larger is not one.
constexpr qint64 MaxAuthoritiesSize = 16 * 1024 * 1024;

// What one run knows of its body and of the current response.
struct Run
{
    CURL *handle = nullptr;
    BodySink *sink = nullptr;
    MyFunDLProgress *progress = nullptr;
    const std::atomic<bool> *stopRequested = nullptr;
    // 0: no bound of the caller's own.
    quint64 maxBodySize = 0;
    bool lengthRequired = false;
    // The end of the whole run, or none.
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever);

    // Bytes of the body held before the current response: the body of earlier tries, which
    // a resumed answer continues.
    quint64 held = 0;
    // The first byte asked for with Range, or -1 when the whole body is asked for.
    curl_off_t rangeStart = -1;
    // What the answer that began the body said of it; an answer that resumes it must say the
    // same. total is -1 while no body with an announced length has begun.
    curl_off_t total = -1;
    QByteArray etag;
    QByteArray lastModified;
    // The current response's header lines, as they arrive.
    QByteArray contentRange;
    QByteArray responseEtag;
    QByteArray responseLastModified;
    // Bytes of the current response's redirect page, which are not kept.
    quint64 redirectPage = 0;
    // The current response continues the held bytes (206 that fits them).
    bool resumed = false;
    // A response that was to resume the held bytes does not fit them: they are dropped and
    // the body is asked for anew, from its first byte.
    bool restart = false;
};

// A line "Name: value" of a header: the value when the name is this one, else null.
QByteArray headerValue(const QByteArray &line, const char *name)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return QByteArray();
    const QByteArray value = line.mid(colon + 1).trimmed();
    return value.isNull() ? QByteArray("") : value;
}

curl_off_t announcedLength(CURL *handle)
{
    curl_off_t announced = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
        return -1;
    return announced;
}

long responseStatus(CURL *handle)
{
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// The response under way carries the body: a 200, or a 206 that continues the held bytes.
bool carriesTheBody(const Run &run, long status)
{
    return status == StatusOk || (status == StatusPartial && run.resumed);
}

// An answer to a Range request continues the held bytes only when it is exactly their rest
// of the same document: it starts where they stop, the whole has the same size, it announces
// exactly the bytes missing, and the validators the first answer gave are unchanged.
bool continuesHeldBody(const Run &run)
{
    static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(run.contentRange));
    if (!match.hasMatch())
        return false;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 whole = match.captured(3).toLongLong();
    if (first != run.rangeStart || whole != run.total || last + 1 != whole)
        return false;
    if (announcedLength(run.handle) != whole - first)
        return false;
    if (!run.etag.isNull() && run.responseEtag != run.etag)
        return false;
    return run.lastModified.isNull() || run.responseLastModified == run.lastModified;
}

// What the held bytes become once a response's header is complete. False when an answer that
// was to resume them does not fit: the transfer ends, and the body is asked for anew.
bool beginBody(Run &run, long status)
{
    run.resumed = false;
    if (run.rangeStart >= 0 && status == StatusPartial) {
        run.resumed = continuesHeldBody(run);
        if (!run.resumed) {
            qWarning().noquote() << QStringLiteral("[iMyHttpsDLThread::download_to_buffer] The answer does not "
                                                   "continue the %1 bytes held; starting over from the first byte")
                                        .arg(run.held);
            run.restart = true;
        }
        return run.resumed;
    }
    if (status != StatusOk)
        return true;  // a redirect's page or a final status: no body begins
    if (run.rangeStart >= 0) {
        qWarning() << "[iMyHttpsDLThread::download_to_buffer] The server sent the whole body again"
                   << "instead of the rest; starting over from the first byte";
        if (!run.sink->clear())
            return false;
        run.held = 0;
        run.rangeStart = -1;
    }
    run.total = announcedLength(run.handle);
    run.etag = run.responseEtag;
    run.lastModified = run.responseLastModified;
    return true;
}

// Decided once a response's header is complete, before any of its body is held: a body that
// would pass the caller's bound, a download whose length the caller must know and the server
// does not tell, or one the sink has no room for.
bool headerAccepted(Run &run, long status)
{
    const curl_off_t announced = announcedLength(run.handle);
    if (run.maxBodySize > 0 && announced > 0 && run.held + quint64(announced) > run.maxBodySize)
        return false;
    if (run.lengthRequired && announced < 0 && status == StatusOk)
        return false;
    if (!carriesTheBody(run, status) || announced <= 0)
        return true;
    // The size is known from now on: it is shown before the first byte arrives.
    if (run.progress && run.progress->OnProgress(double(run.total), double(run.held), 0, 0) != 0)
        return false;
    if (run.sink->prepareFor(quint64(announced)))
        return true;
    qWarning().noquote() << QStringLiteral("[iMyHttpsDLThread::download_to_buffer] There is no room for the %1 "
                                           "bytes the answer announces; the transfer ends")
                                .arg(announced);
    return false;
}

size_t checkHeaderLine(char *line, size_t size, size_t count, void *userData)
{
    auto *run = static_cast<Run *>(userData);
    const size_t length = size * count;
    const QByteArray text(line, qsizetype(length));
    if (text.startsWith("HTTP/")) {
        // Each response of a transfer (a redirect, an interim answer) brings its own lines.
        run->contentRange = QByteArray();
        run->responseEtag = QByteArray();
        run->responseLastModified = QByteArray();
        run->redirectPage = 0;
        return length;
    }
    if (const QByteArray value = headerValue(text, "Content-Range"); !value.isNull())
        run->contentRange = value;
    else if (const QByteArray value = headerValue(text, "ETag"); !value.isNull())
        run->responseEtag = value;
    else if (const QByteArray value = headerValue(text, "Last-Modified"); !value.isNull())
        run->responseLastModified = value;
    // The empty line closes a header; an interim answer (100 Continue) has one of its own.
    const bool last = (length == 2 && line[0] == '\r' && line[1] == '\n') || (length == 1 && line[0] == '\n');
    if (!last)
        return length;
    const long status = responseStatus(run->handle);
    if (status >= 100 && status < 200)
        return length;
    if (!beginBody(*run, status) || !headerAccepted(*run, status))
        return 0;  // a short count ends the transfer as a write error (23)
    return length;
}

// Never more than the response announced, nor than the whole body's length, nor than the
// caller's bound: a server that keeps sending cannot fill the memory or the disk.
bool withinBounds(const Run &run, size_t length)
{
    const quint64 after = run.sink->size() + length;
    if (run.maxBodySize > 0 && after > run.maxBodySize)
        return false;
    const curl_off_t announced = announcedLength(run.handle);
    if (announced >= 0 && after - run.held > quint64(announced))
        return false;
    return run.total < 0 || after <= quint64(run.total) || !carriesTheBody(run, responseStatus(run.handle));
}

size_t appendBody(char *bytes, size_t size, size_t count, void *userData)
{
    auto *run = static_cast<Run *>(userData);
    if (run->stopRequested->load())
        return 0;
    const size_t length = size * count;
    if (responseStatus(run->handle) == StatusFound) {
        // A redirect's page is never the download: it is not kept.
        run->redirectPage += length;
        return run->redirectPage <= MaxRedirectPage ? length : 0;
    }
    if (!withinBounds(*run, length) || !run->sink->append(bytes, length))
        return 0;  // a short count ends the transfer as a write error (23)
    return length;
}

int reportProgress(void *userData, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    const auto *run = static_cast<const Run *>(userData);
    // Before the server has announced a size there is nothing to show a share of.
    if (run->progress && (dltotal <= -0.1 || dltotal >= 0.1)) {
        // A resumed body counts on from the bytes held: the figures never go back.
        const curl_off_t before = run->resumed ? curl_off_t(run->held) : 0;
        if (run->progress->OnProgress(double(before + dltotal), double(before + dlnow), double(ultotal),
                                      double(ulnow))
            != 0)
            return 1;
    }
    return run->stopRequested->load() ? 1 : 0;
}

// The authorities shipped beside the program replace the system's store when present. They
// are read here, by the same rule as every file beside the program, and handed to libcurl as
// bytes: by name, another user could swap the file between the check and its use, and whoever
// chooses the authorities can stand in for any server, the one serving the setup program too.
QByteArray trustedAuthorities()
{
    QFile file(QFileInfo(Platform::runningProgramPath()).absolutePath() + QStringLiteral("/ca-bundle.crt"));
    if (Platform::openFileBeside(file, "[iMyHttpsDLThread::trustedAuthorities] Ignoring the authorities file of another user:")
        != Platform::BesideFile::Opened)
        return QByteArray();
    return file.read(MaxAuthoritiesSize);
}

struct HandleCleanup
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

// The handle's options for a run: only web addresses, the certificate checked, the bounds
// of every transfer, and the callbacks that keep the body's checks.
void setUp(CURL *curl, const QByteArray &url, Run &run)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only web addresses: a file: or other address (also as a redirect target) would end
    // without an HTTP status and pass for a finished download. A transfer that starts on
    // HTTPS stays on it: a redirect to plain HTTP would let anyone on the way hand over the
    // body, and the setup program fetched this way is run afterwards.
    const bool secure = qstrnicmp(url.constData(), "https:", 6) == 0;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    QByteArray authorities = trustedAuthorities();
    if (!authorities.isEmpty()) {
        curl_blob blob{authorities.data(), size_t(authorities.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &run);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &run);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, checkHeaderLine);
    // The callback runs even without a progress object, so that a stop request also ends a
    // transfer whose server sends nothing.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &run);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    // A server that takes the connection and then stays silent, or trickles the body out,
    // must not hold the caller for ever: both end the transfer with 28 (timed out).
    // Blocks of this size, as the curl tool reads them: a large body costs fewer calls into
    // the sink (and fewer writes into a file).
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(TransferLimits::connectTimeoutSeconds()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, long(TransferLimits::lowSpeedBytesPerSecond()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(TransferLimits::lowSpeedSeconds()));
}

// One request; with a time limit, only for the time left of the run.
CURLcode perform(Run &run)
{
    run.held = run.sink->size();
    run.resumed = false;
    if (!run.deadline.isForever()) {
        const qint64 left = run.deadline.remainingTime();
        if (left <= 0)
            return CURLE_OPERATION_TIMEDOUT;
        curl_easy_setopt(run.handle, CURLOPT_TIMEOUT_MS, long(left));
    }
    return curl_easy_perform(run.handle);
}

// One request with the 302 answers it meets: 0 when the final answer was 200 (or the rest of
// the held body), else the CURLcode or the final status.
int performFollowingRedirects(Run &run)
{
    CURL *const curl = run.handle;
    CURLcode code = perform(run);
    for (int redirects = 0;; ++redirects) {
        if (code != CURLE_OK)
            return code;
        const long status = responseStatus(curl);
        if (carriesTheBody(run, status))
            return 0;
        if (status != StatusFound)
            return int(status);
        if (redirects == MaxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        // The handle owns the target text and the next transfer replaces it: copy it first.
        // No Location leaves no target, and the transfer fails as a malformed address.
        char *target = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
        const QByteArray next = target ? QByteArray(target) : QByteArray();
        curl_easy_setopt(curl, CURLOPT_URL, next.isEmpty() ? nullptr : next.constData());
        code = perform(run);
    }
}

// The network let the body down: the connection broke or went silent while a body of known
// length was on its way. An HTTP status, a refused certificate, the caller's own bounds, the
// run's time limit and a stop request are answers, not accidents, and are never tried again.
bool brokeOff(int code, const Run &run)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_HTTP2:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2_STREAM:
        break;
    default:
        return false;
    }
    return !run.stopRequested->load() && !run.deadline.hasExpired() && run.total > 0
        && run.sink->size() < quint64(run.total);
}

} // namespace

void ResumableTransfer::set_max_body_size(quint64 bytes)
{
    m_maxBodySize = bytes;
}

void ResumableTransfer::set_length_required(bool required)
{
    m_lengthRequired = required;
}

void ResumableTransfer::set_time_limit(int seconds)
{
    m_timeLimitSeconds = qMax(seconds, 0);
}

void ResumableTransfer::request_stop()
{
    const QMutexLocker lock(&m_stopMutex);
    m_stopRequested.store(true);
    m_stopped.wakeAll();
}

bool ResumableTransfer::stop_requested() const
{
    return m_stopRequested.load();
}

bool ResumableTransfer::wait_before_retry(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    const QMutexLocker lock(&m_stopMutex);
    while (!m_stopRequested.load() && !deadline.hasExpired())
        m_stopped.wait(&m_stopMutex, deadline);
    return !m_stopRequested.load();
}

int ResumableTransfer::run(const QByteArray &url, BodySink &sink, MyFunDLProgress *progress)
{
    const std::unique_ptr<CURL, HandleCleanup> handle(curl_easy_init());
    if (!handle)
        return CURLE_FAILED_INIT;
    CURL *const curl = handle.get();

    Run run;
    run.handle = curl;
    run.sink = &sink;
    run.progress = progress;
    run.stopRequested = &m_stopRequested;
    run.maxBodySize = m_maxBodySize;
    run.lengthRequired = m_lengthRequired;
    if (m_timeLimitSeconds > 0)
        run.deadline = QDeadlineTimer(qint64(m_timeLimitSeconds) * 1000);
    setUp(curl, url, run);

    int code = performFollowingRedirects(run);
    for (size_t retry = 0; retry < RetryDelaysMs.size() && brokeOff(code, run); ++retry) {
        // A wait that would outlast the run's time limit ends it at once.
        if (!run.deadline.isForever() && run.deadline.remainingTime() <= RetryDelaysMs[retry])
            return CURLE_OPERATION_TIMEDOUT;
        qWarning().noquote() << QStringLiteral("[iMyHttpsDLThread::download_to_buffer] The transfer broke off with "
                                               "code %1 after %2 of %3 bytes; try %4 of %5 in %6 s")
                                    .arg(code)
                                    .arg(sink.size())
                                    .arg(run.total)
                                    .arg(retry + 2)
                                    .arg(RetryDelaysMs.size() + 1)
                                    .arg(RetryDelaysMs[retry] / 1000);
        if (!wait_before_retry(RetryDelaysMs[retry]))
            return CURLE_ABORTED_BY_CALLBACK;
        // The rest is asked for where the body came from, after the redirects.
        char *effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        const QByteArray source = effective ? QByteArray(effective) : url;
        curl_easy_setopt(curl, CURLOPT_URL, source.constData());
        const quint64 held = sink.size();
        run.rangeStart = held == 0 ? -1 : curl_off_t(held);
        const QByteArray range = QByteArray::number(held) + '-';
        curl_easy_setopt(curl, CURLOPT_RANGE, held == 0 ? nullptr : range.constData());
        code = performFollowingRedirects(run);
        if (run.restart) {
            run.restart = false;
            if (!sink.clear())
                return CURLE_WRITE_ERROR;
            run.rangeStart = -1;
            curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            code = performFollowingRedirects(run);
        }
    }
    return code;
}
