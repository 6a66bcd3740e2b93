// Fetches one HTTPS address into the caller's byte vector on a thread of its own.
#pragma once

#include <QString>
#include <QThread>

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

    // Ends a running transfer at its next block or progress tick; DLDone still follows.
    void request_stop();

    // -1 until the transfer has ended, then the code DLDone carried.
    int result() const;

    // One transfer with its 302 redirects: 0 when the final answer was 200, a CURLcode when
    // the transfer failed, else the final HTTP status as the server sent it (also one outside
    // 100-599). progress may be null.
    int download_to_buffer(const char *url, std::vector<unsigned char> *data,
                           MyFunDLProgress *progress);

signals:
    void DLDone(int nErrorCode);
    void S_DLProgress(double dlnow, double dltotal);

protected:
    void run() override;

private:
    const QString m_url;
    std::vector<unsigned char> *const m_data;
    const bool m_progressOff;
    quint64 m_maxBodySize = 0;
    bool m_lengthRequired = false;
    std::atomic<int> m_result{-1};
    std::atomic<bool> m_stopRequested{false};
};
