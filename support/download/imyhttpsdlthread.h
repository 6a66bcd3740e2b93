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

    // Ends a running transfer at its next block or progress tick; DLDone still follows.
    void request_stop();

    // -1 until the transfer has ended, then the code DLDone carried.
    int result() const;

    // One transfer with its 302 redirects: 0 when the final answer was 200, a CURLcode when
    // the transfer failed, else the final HTTP status. progress may be null.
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
    std::atomic<int> m_result{-1};
    std::atomic<bool> m_stopRequested{false};
};
