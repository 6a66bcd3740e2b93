// One HTTP(S) transfer into a body sink, with the 302 answers it meets, the bounds every
// transfer keeps (TransferLimits and the caller's own) and its retries: a body of known
// length that breaks off is asked for again, from where it stopped when the server can
// resume it. Runs on the caller's thread; only request_stop() may come from another one.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

class BodySink;
class MyFunDLProgress;

class ResumableTransfer
{
public:
    ResumableTransfer() = default;
    ResumableTransfer(const ResumableTransfer &) = delete;
    ResumableTransfer &operator=(const ResumableTransfer &) = delete;

    // Bounds of the caller's own, set before run(); each refusal ends the transfer with 23
    // before more of the body is held. A body beyond bytes (0: no bound) is refused, and one
    // announced beyond it as soon as its header has arrived; with required, an answer 200
    // that announces no length is refused as soon as its header has arrived. Either way a
    // body is never held beyond its announced length, and one that the sink has no room for
    // is refused as soon as its length shows.
    void set_max_body_size(quint64 bytes);
    void set_length_required(bool required);
    // The whole transfer (its redirects, tries and the waits between them) ends within
    // seconds with 28 (timed out); 0, the default, leaves it going while it makes progress.
    void set_time_limit(int seconds);

    // Ends a running transfer at its next block or progress tick, and a wait between tries
    // at once (42); also one that has not begun yet.
    void request_stop();
    bool stop_requested() const;

    // 0 when the final answer was 200 (or the rest of the held body), a CURLcode when the
    // transfer failed, else the final HTTP status as the server sent it. progress may be null.
    int run(const QByteArray &url, BodySink &sink, MyFunDLProgress *progress);

private:
    // False when a stop was requested before the time was up.
    bool wait_before_retry(int milliseconds);

    quint64 m_maxBodySize = 0;
    bool m_lengthRequired = false;
    int m_timeLimitSeconds = 0;
    std::atomic<bool> m_stopRequested{false};
    // A wait between tries sleeps on this, so that a stop request wakes it.
    QMutex m_stopMutex;
    QWaitCondition m_stopped;
};
