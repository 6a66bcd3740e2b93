// Fetches one file over plain HTTP into a file on disk, in the caller's event loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// One transfer (with the redirects it meets) in the life of a helper: a second
// download_file fails with 24. Error codes, see last_error():
//  0 done with status 200, 5 empty file path, 6 target not writable, 24 busy,
//  25 invalid URL, 26 scheme not "http", 27 empty URL path, 28 transfer failed (also one
//  that cannot connect in time or trickles, see TransferLimits, or whose announced length
//  the target's disk cannot hold).
class HttpDownloadHelper : public QObject
{
    Q_OBJECT

public:
    HttpDownloadHelper();
    // Drops an unfinished transfer; a partly written file stays on disk.
    ~HttpDownloadHelper() override;

    // Checks the arguments, replaces the file at filePath and sends the request. True when
    // it was sent: done() follows. False when a check failed: no done(), see last_error().
    bool download_file(const QString &url, const QString &filePath);
    int last_error() const;

signals:
    void done(bool error);
    // Body bytes so far and the size the server announced (0 when it announced none).
    void progress(int done, int total);

private slots:
    void response_header_received();
    void data_read_progress(qint64 done, qint64 total);
    void body_received();
    void request_finished();
    void request_sent();
    void check_progress();

private:
    bool start_request(const QString &url, const QString &filePath);
    bool status_accepted();
    bool room_for_body();
    void abort_request(const QString &reason);
    void drop_reply();
    void fail(const QString &reason);
    void follow_redirect();
    void finish(int errorCode);
    QString redirect_link() const;
    void start_watch();

    // Each request's clock: connected in time, and enough received over the last span.
    QTimer m_watch;
    QElapsedTimer m_clock;
    bool m_connected = false;
    qint64 m_received = 0;
    std::deque<std::pair<qint64, qint64>> m_samples;  // (ms since connected, bytes received)

    QNetworkAccessManager *m_manager;  // child
    QNetworkReply *m_reply = nullptr;  // child of m_manager; null once answered or dropped
    std::unique_ptr<QFile> m_file;
    QString m_filePath;
    // Set once a request has gone out, and kept after the transfer has ended: a helper
    // carries out one transfer in its life.
    bool m_busy = false;
    bool m_redirecting = false;
    bool m_headerChecked = false;
    int m_redirects = 0;
    int m_error = 0;
};
