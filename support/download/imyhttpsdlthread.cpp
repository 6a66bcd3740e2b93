#include "imyhttpsdlthread.h"

#include "myhttpsdlprogress.h"
#include "platform.h"
#include "transferlimits.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace {

// A server that keeps redirecting would otherwise hold the worker for ever.
constexpr int MaxRedirects = 10;
constexpr long StatusOk = 200;
constexpr long StatusFound = 302;

// The announced length is reserved at once up to this size: growing a large body step by step
// copies it over and over and touches twice the memory. Beyond it, a server's word alone
// does not get that much memory.
constexpr curl_off_t MaxReservation = curl_off_t(1) << 30;

struct Transfer
{
    CURL *handle;
    std::vector<unsigned char> *data;
    MyFunDLProgress *progress;
    const std::atomic<bool> *stopRequested;
    // 0: no bound of the caller's own.
    quint64 maxBodySize;
    bool lengthRequired;
};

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
    if (transfer.maxBodySize > 0 && announced > 0 && quint64(announced) > transfer.maxBodySize)
        return false;
    return !(transfer.lengthRequired && announced < 0 && responseStatus(transfer.handle) == StatusOk);
}

size_t checkHeaderLine(char *line, size_t size, size_t count, void *userData)
{
    const auto *transfer = static_cast<const Transfer *>(userData);
    const size_t length = size * count;
    // The empty line closes a header; an interim answer (100 Continue) has one of its own.
    const bool last = (length == 2 && line[0] == '\r' && line[1] == '\n') || (length == 1 && line[0] == '\n');
    if (last && !headerAccepted(*transfer))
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
    return announced < 0 || after <= quint64(announced);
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
    const double total = double(dltotal);
    // Before the server has announced a size there is nothing to show a share of.
    if (transfer->progress && (total <= -0.1 || total >= 0.1)) {
        if (transfer->progress->OnProgress(total, double(dlnow), double(ultotal), double(ulnow)) != 0)
            return 1;
    }
    return transfer->stopRequested->load() ? 1 : 0;
}

// The authorities shipped beside the program replace the system's store when present.
QByteArray trustedAuthoritiesFile()
{
    const QString path = QFileInfo(Platform::runningProgramPath()).absolutePath()
            + QStringLiteral("/ca-bundle.crt");
    return QFileInfo::exists(path) ? QFile::encodeName(path) : QByteArray();
}

struct HandleCleanup
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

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
    m_stopRequested.store(true);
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

    Transfer transfer{curl, data, progress, &m_stopRequested, m_maxBodySize, m_lengthRequired};
    curl_easy_setopt(curl, CURLOPT_URL, url);
    // Only web addresses: a file: or other address (also as a redirect target) would end
    // without an HTTP status and pass for a finished download. A transfer that starts on
    // HTTPS stays on it: a redirect to plain HTTP would let anyone on the way hand over the
    // body, and the setup program fetched this way is run afterwards.
    const bool secure = qstrnicmp(url, "https:", 6) == 0;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray authorities = trustedAuthoritiesFile();
    if (!authorities.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.constData());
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

    CURLcode code = curl_easy_perform(curl);
    for (int redirects = 0;; ++redirects) {
        if (code != CURLE_OK)
            return code;
        const long status = responseStatus(curl);
        if (status == StatusOk)
            return 0;
        if (status != StatusFound)
            return int(status);
        // A redirect page is never the download: its body goes, also at the bound.
        data->clear();
        if (redirects == MaxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        // The handle owns the target text and the next transfer replaces it: copy it first.
        // No Location leaves no target, and the transfer fails as a malformed address.
        char *target = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
        const QByteArray next = target ? QByteArray(target) : QByteArray();
        curl_easy_setopt(curl, CURLOPT_URL, next.isEmpty() ? nullptr : next.constData());
        code = curl_easy_perform(curl);
    }
}
