// Fetches one address on a thread of its own, into the caller's byte vector or another body
// sink (a file). The transfer itself, with its checks, bounds and retries, is a
// ResumableTransfer; the worker owns the thread, passes a stop request on and reports.
#pragma once

#include "resumabletransfer.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class BodySink;
class MyFunDLProgress;

class iMyHttpsDLThread : public QThread
{
    Q_OBJECT

public:
    // data is the caller's and must outlive the worker; the worker only appends to it, and
    // the caller reads it once DLDone has arrived. With progress_off nothing is reported.
    iMyHttpsDLThread(const QString &url, std::vector<unsigned char> *data, bool progress_off,
                     QObject *parent);
    // The same into a sink of the caller's (a file), which must outlive the worker and is
    // read once DLDone has arrived.
    iMyHttpsDLThread(const QString &url, BodySink *sink, bool progress_off, QObject *parent);
    // A running transfer is stopped and waited for.
    ~iMyHttpsDLThread() override;

    // The caller's bounds, set before start(); see ResumableTransfer.
    void set_max_body_size(quint64 bytes);
    void set_length_required(bool required);
    void set_time_limit(int seconds);

    // Ends a running transfer at its next block or progress tick, and a wait between tries
    // at once; DLDone still follows.
    void request_stop();

    // -1 until the transfer has ended, then the code DLDone carried.
    int result() const;

    // One transfer into data (see ResumableTransfer::run): 0 when the final answer was 200,
    // a CURLcode when the transfer failed, else the final HTTP status. progress may be null.
    int download_to_buffer(const char *url, std::vector<unsigned char> *data,
                           MyFunDLProgress *progress);

signals:
    void DLDone(int nErrorCode);
    void S_DLProgress(double dlnow, double dltotal);

protected:
    void run() override;

private:
    const QString m_url;
    std::unique_ptr<BodySink> m_ownSink;  // the caller's vector, when given one
    BodySink *const m_sink;
    const bool m_progressOff;
    ResumableTransfer m_transfer;
    std::atomic<int> m_result{-1};
};
