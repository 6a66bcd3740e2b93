// Fetches one HTTPS address into the caller's byte vector on a thread of its own.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <vector>

class MyFunDLProgress;

class iMyHttpsDLThread : public QThread
{
    Q_OBJECT

public:
    // data is the caller's and must outlive the worker; the worker only appends to it, and
    // the caller reads it once DLDone has arrived. With progress_off nothing is reported.
    iMyHttpsDLThread(const QString &url, std::vector<unsigned char> *data, bool progress_off,
                     QObject *parent);
    // A running transfer is stopped and waited for.
    ~iMyHttpsDLThread() override;

    // Bounds of the caller's own, set before start(); each refusal ends the transfer with 23
    // before more of the body is held. A body beyond bytes (0: no bound) is refused, and
    // one announced beyond it as soon as its header has arrived; with required, an answer
    // 200 that announces no length is refused as soon as its header has arrived. A body is
    // never held beyond its announced length either way.
    void set_max_body_size(quint64 bytes);
    void set_length_required(bool required);

    // Ends a running transfer at its next block or progress tick, and a wait between tries
    // at once; DLDone still follows.
    void request_stop();

    // -1 until the transfer has ended, then the code DLDone carried.
    int result() const;

    // One transfer with its 302 redirects: 0 when the final answer was 200, a CURLcode when
    // the transfer failed, else the final HTTP status as the server sent it (also one outside
    // 100-599). A body with an announced length that breaks off is asked for again up to
    // three times, from where it stopped when the server can resume it. progress may be null.
    int download_to_buffer(const char *url, std::vector<unsigned char> *data,
                           MyFunDLProgress *progress);

signals:
    void DLDone(int nErrorCode);
    void S_DLProgress(double dlnow, double dltotal);

protected:
    void run() override;

private:
    // False when a stop was requested before the time was up.
    bool wait_before_retry(int milliseconds);

    const QString m_url;
    std::vector<unsigned char> *const m_data;
    const bool m_progressOff;
    quint64 m_maxBodySize = 0;
    bool m_lengthRequired = false;
    std::atomic<int> m_result{-1};
    std::atomic<bool> m_stopRequested{false};
    // A wait between tries sleeps on this, so that a stop request wakes it.
    QMutex m_stopMutex;
    QWaitCondition m_stopped;
};
