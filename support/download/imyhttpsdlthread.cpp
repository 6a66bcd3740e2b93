/*
 * Hands the caller's bounds to one ResumableTransfer, which run() then drives into the sink on the
 * worker's thread. download_to_buffer drives the same transfer on its caller's thread, without
 * DLDone. Both obey the same bounds and stop flag.
 */
#include "imyhttpsdlthread.h"

#include "memorybodysink.h"
#include "myhttpsdlprogress.h"

// m_ownSink is declared before m_sink, so it exists when m_sink takes its pointer.
iMyHttpsDLThread::iMyHttpsDLThread(const QString &url, std::vector<unsigned char> *data,
                                   bool progress_off, QObject *parent)
    : QThread(parent)
    , m_url(url)
    , m_ownSink(std::make_unique<MemoryBodySink>(data))
    , m_sink(m_ownSink.get())
    , m_progressOff(progress_off)
{
}

iMyHttpsDLThread::iMyHttpsDLThread(const QString &url, BodySink *sink, bool progress_off, QObject *parent)
    : QThread(parent)
    , m_url(url)
    , m_sink(sink)
    , m_progressOff(progress_off)
{
}

iMyHttpsDLThread::~iMyHttpsDLThread()
{
    // run() uses the members, so the thread must have ended before they are destroyed.
    if (isRunning()) {
        request_stop();
        wait();
    }
}

void iMyHttpsDLThread::set_max_body_size(quint64 bytes)
{
    m_transfer.set_max_body_size(bytes);
}

void iMyHttpsDLThread::set_length_required(bool required)
{
    m_transfer.set_length_required(required);
}

void iMyHttpsDLThread::set_time_limit(int seconds)
{
    m_transfer.set_time_limit(seconds);
}

void iMyHttpsDLThread::request_stop()
{
    m_transfer.request_stop();
}

int iMyHttpsDLThread::result() const
{
    return m_result.load();
}

void iMyHttpsDLThread::run()
{
    MyHttpsDLProgress progress(this);
    MyFunDLProgress *const reports = m_progressOff ? nullptr : &progress;
    const int code = m_transfer.run(m_url.toUtf8(), *m_sink, reports);
    // Stored before the signal, so a slot on DLDone already reads the final code from result().
    m_result.store(code);
    emit DLDone(code);
}

int iMyHttpsDLThread::download_to_buffer(const char *url, std::vector<unsigned char> *data,
                                         MyFunDLProgress *progress)
{
    MemoryBodySink sink(data);
    return m_transfer.run(QByteArray(url), sink, progress);
}
