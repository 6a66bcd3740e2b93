#include "imyhttpsdlthread.h"

#include "logging.h"
#include "myhttpsdlprogress.h"
#include "platform.h"
#include "transferlimits.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace {

// A server that keeps redirecting would otherwise hold the worker for ever.
constexpr int MaxRedirects = 10;
constexpr long StatusOk = 200;
constexpr long StatusPartial = 206;
constexpr long StatusFound = 302;

// A body that breaks off is asked for again after these waits, one per try.
constexpr std::array<int, 3> RetryDelaysMs{1000, 2000, 4000};

// The announced length is reserved at once up to this size: growing a large body step by step
// copies it over and over and touches twice the memory. Beyond it, a server's word alone
// does not get that much memory.
constexpr curl_off_t MaxReservation = curl_off_t(1) << 30;

struct Transfer
{
    CURL *handle = nullptr;
    std::vector<unsigned char> *data = nullptr;
    MyFunDLProgress *progress = nullptr;
    const std::atomic<bool> *stopRequested = nullptr;
    // 0: no bound of the caller's own.
    quint64 maxBodySize = 0;
    bool lengthRequired = false;

    // Bytes of the body held before the current response: the body of earlier tries, which
    // a resumed answer continues, or which a redirect's own page must not replace.
    size_t held = 0;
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

// Decided once a response's header is complete, before any of its body is held: a body that
// would pass the caller's bound, or a download whose length the caller must know and the
// server does not tell.
bool headerAccepted(const Transfer &transfer)
{
    const curl_off_t announced = announcedLength(transfer.handle);
    if (transfer.maxBodySize > 0 && announced > 0 && transfer.held + quint64(announced) > transfer.maxBodySize)
        return false;
    return !(transfer.lengthRequired && announced < 0 && responseStatus(transfer.handle) == StatusOk);
}

// An answer to a Range request continues the held bytes only when it is exactly their rest
// of the same document: it starts where they stop, the whole has the same size, and the
// validators the first answer gave are unchanged.
bool continuesHeldBody(const Transfer &transfer)
{
    static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(transfer.contentRange));
    if (!match.hasMatch())
        return false;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 whole = match.captured(3).toLongLong();
    if (first != transfer.rangeStart || whole != transfer.total || last + 1 != whole)
        return false;
    if (!transfer.etag.isNull() && transfer.responseEtag != transfer.etag)
        return false;
    return transfer.lastModified.isNull() || transfer.responseLastModified == transfer.lastModified;
}

// What the held bytes become once a response's header is complete. False when an answer that
// was to resume them does not fit: the transfer ends, and the body is asked for anew.
bool beginBody(Transfer &transfer, long status)
{
    transfer.resumed = false;
    if (transfer.rangeStart >= 0 && status == StatusPartial) {
        transfer.resumed = continuesHeldBody(transfer);
        if (!transfer.resumed) {
            qWarning().noquote() << QStringLiteral("[iMyHttpsDLThread::download_to_buffer] The answer does not "
                                                   "continue the %1 bytes held; starting over from the first byte")
                                        .arg(transfer.held);
            transfer.restart = true;
        }
        return transfer.resumed;
    }
    if (status != StatusOk)
        return true;  // a redirect's page or a final status: no body begins
    if (transfer.rangeStart >= 0) {
        qWarning() << "[iMyHttpsDLThread::download_to_buffer] The server sent the whole body again"
                   << "instead of the rest; starting over from the first byte";
        transfer.data->clear();
        transfer.held = 0;
        transfer.rangeStart = -1;
    }
    transfer.total = announcedLength(transfer.handle);
    transfer.etag = transfer.responseEtag;
    transfer.lastModified = transfer.responseLastModified;
    return true;
}

size_t checkHeaderLine(char *line, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const size_t length = size * count;
    const QByteArray text(line, qsizetype(length));
    if (text.startsWith("HTTP/")) {
        // Each response of a transfer (a redirect, an interim answer) brings its own lines.
        transfer->contentRange = QByteArray();
        transfer->responseEtag = QByteArray();
        transfer->responseLastModified = QByteArray();
        return length;
    }
    if (const QByteArray value = headerValue(text, "Content-Range"); !value.isNull())
        transfer->contentRange = value;
    else if (const QByteArray value = headerValue(text, "ETag"); !value.isNull())
        transfer->responseEtag = value;
    else if (const QByteArray value = headerValue(text, "Last-Modified"); !value.isNull())
        transfer->responseLastModified = value;
    // The empty line closes a header; an interim answer (100 Continue) has one of its own.
    const bool last = (length == 2 && line[0] == '\r' && line[1] == '\n') || (length == 1 && line[0] == '\n');
    if (!last)
        return length;
    const long status = responseStatus(transfer->handle);
    if (status >= 100 && status < 200)
        return length;
    if (!beginBody(*transfer, status) || !headerAccepted(*transfer))
        return 0;  // a short count ends the transfer as a write error (23)
    return length;
}

// Never more than the response announced, nor than the caller's bound: a server that keeps
// sending cannot fill the memory.
bool withinBounds(const Transfer &transfer, size_t length)
{
    const quint64 after = quint64(transfer.data->size()) + length;
    if (transfer.maxBodySize > 0 && after > transfer.maxBodySize)
        return false;
    const curl_off_t announced = announcedLength(transfer.handle);
    return announced < 0 || after - transfer.held <= quint64(announced);
}

// Each first touch of a fresh 4 KiB page traps into the kernel; for a body of hundreds of MB
// that costs more than the transfer itself. Huge pages cut the traps 512-fold where the
// system grants them; where not, nothing changes.
void adviseHugePages(unsigned char *buffer, size_t size)
{
    constexpr uintptr_t HugePage = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + size) & ~(HugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void reserveAnnounced(const Transfer &transfer, size_t length)
{
    std::vector<unsigned char> &data = *transfer.data;
    if (data.size() + length <= data.capacity())
        return;
    const curl_off_t announced = announcedLength(transfer.handle);
    if (announced <= 0 || announced > MaxReservation)
        return;
    // The announced length also counts what this response delivered before; the count may
    // or may not hold this block yet, so at most one block too many is reserved.
    curl_off_t received = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
    const size_t wanted = data.size() + length + size_t(qMax<curl_off_t>(announced - received, 0));
    if (wanted <= data.capacity())
        return;
    data.reserve(wanted);
    adviseHugePages(data.data(), data.capacity());
}

size_t appendBody(char *bytes, size_t size, size_t count, void *userData)
{
    const auto *transfer = static_cast<const Transfer *>(userData);
    if (transfer->stopRequested->load())
        return 0;
    const size_t length = size * count;
    if (!withinBounds(*transfer, length))
        return 0;
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes);
    try {
        reserveAnnounced(*transfer, length);
        transfer->data->insert(transfer->data->end(), begin, begin + length);
    } catch (const std::bad_alloc &) {
        // An exception must not cross libcurl; a short count ends the transfer as a write error.
        return 0;
    }
    return length;
}

int reportProgress(void *userData, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                   curl_off_t ulnow)
{
    const auto *transfer = static_cast<const Transfer *>(userData);
    // Before the server has announced a size there is nothing to show a share of.
    if (transfer->progress && (dltotal <= -0.1 || dltotal >= 0.1)) {
        // A resumed body counts on from the bytes held: the figures never go back.
        const curl_off_t before = transfer->resumed ? curl_off_t(transfer->held) : 0;
        if (transfer->progress->OnProgress(double(before + dltotal), double(before + dlnow), double(ultotal),
                                           double(ulnow)) != 0)
            return 1;
    }
    return transfer->stopRequested->load() ? 1 : 0;
}

// A bundle of authorities is a few hundred KiB; anything far larger is not one.
constexpr qint64 MaxAuthoritiesSize = 16 * 1024 * 1024;

// The authorities shipped beside the program replace the system's store when present. They
// are read here, by the same rule as every file beside the program, and handed to libcurl as
// bytes: by name, another user could swap the file between the check and its use, and whoever
// chooses the authorities can stand in for any server, the one serving the setup program too.
QByteArray trustedAuthorities()
{
    QFile file(QFileInfo(Platform::runningProgramPath()).absolutePath() + QStringLiteral("/ca-bundle.crt"));
    switch (Platform::openFileBeside(file)) {
    case Platform::BesideFile::Absent:
        return QByteArray();
    case Platform::BesideFile::OtherUsers:
        qWarning() << "[iMyHttpsDLThread::trustedAuthorities] Ignoring the authorities file of another user:"
                   << quoted(file.fileName());
        return QByteArray();
    case Platform::BesideFile::Opened:
        break;
    }
    return file.read(MaxAuthoritiesSize);
}

struct HandleCleanup
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

CURLcode perform(Transfer &transfer)
{
    transfer.held = transfer.data->size();
    transfer.resumed = false;
    return curl_easy_perform(transfer.handle);
}

// One request with the 302 answers it meets: 0 when the final answer was 200 (or the rest of
// the held body), else the CURLcode or the final status.
int performFollowingRedirects(Transfer &transfer)
{
    CURL *const curl = transfer.handle;
    CURLcode code = perform(transfer);
    for (int redirects = 0;; ++redirects) {
        if (code != CURLE_OK)
            return code;
        const long status = responseStatus(curl);
        if (status == StatusOk || (status == StatusPartial && transfer.resumed))
            return 0;
        if (status != StatusFound)
            return int(status);
        // A redirect page is never the download: its body goes, also at the bound.
        transfer.data->resize(transfer.held);
        if (redirects == MaxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        // The handle owns the target text and the next transfer replaces it: copy it first.
        // No Location leaves no target, and the transfer fails as a malformed address.
        char *target = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
        const QByteArray next = target ? QByteArray(target) : QByteArray();
        curl_easy_setopt(curl, CURLOPT_URL, next.isEmpty() ? nullptr : next.constData());
        code = perform(transfer);
    }
}

// The network let the body down: the connection broke or went silent while a body of known
// length was on its way. An HTTP status, a refused certificate, the caller's own bounds and a
// stop request are answers, not accidents, and are never tried again.
bool brokeOff(int code, const Transfer &transfer)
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
    return !transfer.stopRequested->load() && transfer.total > 0
        && quint64(transfer.data->size()) < quint64(transfer.total);
}

} // namespace

iMyHttpsDLThread::iMyHttpsDLThread(const QString &url, std::vector<unsigned char> *data,
                                   bool progress_off, QObject *parent)
    : QThread(parent)
    , m_url(url)
    , m_data(data)
    , m_progressOff(progress_off)
{
}

iMyHttpsDLThread::~iMyHttpsDLThread()
{
    if (isRunning()) {
        request_stop();
        wait();
    }
}

void iMyHttpsDLThread::set_max_body_size(quint64 bytes)
{
    m_maxBodySize = bytes;
}

void iMyHttpsDLThread::set_length_required(bool required)
{
    m_lengthRequired = required;
}

void iMyHttpsDLThread::request_stop()
{
    const QMutexLocker lock(&m_stopMutex);
    m_stopRequested.store(true);
    m_stopped.wakeAll();
}

bool iMyHttpsDLThread::wait_before_retry(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    const QMutexLocker lock(&m_stopMutex);
    while (!m_stopRequested.load() && !deadline.hasExpired())
        m_stopped.wait(&m_stopMutex, deadline);
    return !m_stopRequested.load();
}

int iMyHttpsDLThread::result() const
{
    return m_result.load();
}

void iMyHttpsDLThread::run()
{
    MyHttpsDLProgress progress(this);
    const QByteArray url = m_url.toUtf8();
    const int code = download_to_buffer(url.constData(), m_data, m_progressOff ? nullptr : &progress);
    m_result.store(code);
    emit DLDone(code);
}

int iMyHttpsDLThread::download_to_buffer(const char *url, std::vector<unsigned char> *data,
                                         MyFunDLProgress *progress)
{
    const std::unique_ptr<CURL, HandleCleanup> handle(curl_easy_init());
    if (!handle)
        return CURLE_FAILED_INIT;
    CURL *const curl = handle.get();

    Transfer transfer;
    transfer.handle = curl;
    transfer.data = data;
    transfer.progress = progress;
    transfer.stopRequested = &m_stopRequested;
    transfer.maxBodySize = m_maxBodySize;
    transfer.lengthRequired = m_lengthRequired;
    curl_easy_setopt(curl, CURLOPT_URL, url);
    // Only web addresses: a file: or other address (also as a redirect target) would end
    // without an HTTP status and pass for a finished download. A transfer that starts on
    // HTTPS stays on it: a redirect to plain HTTP would let anyone on the way hand over the
    // body, and the setup program fetched this way is run afterwards.
    const bool secure = qstrnicmp(url, "https:", 6) == 0;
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
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, checkHeaderLine);
    // The callback runs even without a progress object, so that a stop request also ends a
    // transfer whose server sends nothing.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    // A server that takes the connection and then stays silent, or trickles the body out,
    // must not hold the wizard for ever: both end the transfer with 28 (timed out).
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(TransferLimits::connectTimeoutSeconds()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, long(TransferLimits::lowSpeedBytesPerSecond()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(TransferLimits::lowSpeedSeconds()));

    int code = performFollowingRedirects(transfer);
    for (size_t retry = 0; retry < RetryDelaysMs.size() && brokeOff(code, transfer); ++retry) {
        qWarning().noquote() << QStringLiteral("[iMyHttpsDLThread::download_to_buffer] The transfer broke off with "
                                               "code %1 after %2 of %3 bytes; try %4 of %5 in %6 s")
                                    .arg(code)
                                    .arg(data->size())
                                    .arg(transfer.total)
                                    .arg(retry + 2)
                                    .arg(RetryDelaysMs.size() + 1)
                                    .arg(RetryDelaysMs[retry] / 1000);
        if (!wait_before_retry(RetryDelaysMs[retry]))
            return CURLE_ABORTED_BY_CALLBACK;
        // The rest is asked for where the body came from, after the redirects.
        char *effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        const QByteArray source = effective ? QByteArray(effective) : QByteArray(url);
        curl_easy_setopt(curl, CURLOPT_URL, source.constData());
        transfer.rangeStart = data->empty() ? -1 : curl_off_t(data->size());
        const QByteArray range = QByteArray::number(qint64(data->size())) + '-';
        curl_easy_setopt(curl, CURLOPT_RANGE, data->empty() ? nullptr : range.constData());
        code = performFollowingRedirects(transfer);
        if (transfer.restart) {
            transfer.restart = false;
            data->clear();
            transfer.rangeStart = -1;
            curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
            curl_easy_setopt(curl, CURLOPT_URL, url);
            code = performFollowingRedirects(transfer);
        }
    }
    return code;
}
