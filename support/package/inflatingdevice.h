// The inflated tree of a package payload as a sequential device: each read pulls the bytes
// from a ParallelInflater as they come, so the tree needs no file of its own. A read gives all
// the bytes asked for unless the tree ends or the payload fails first.
#pragma once

#include <QIODevice>
#include <QtGlobal>

#include <memory>

class ParallelInflater;

class InflatingDevice : public QIODevice
{
    Q_OBJECT

public:
    // The payload is the next count bytes of payload, which must outlive this device and is
    // read on the inflater's own thread meanwhile. Blocks are inflated on threads threads
    // (0: every core).
    InflatingDevice(QIODevice *payload, qint64 count, int threads = 0, QObject *parent = nullptr);
    ~InflatingDevice() override;

    // Opens read-only and inflates the first part of the tree ahead (a small payload whole):
    // false, with the package reader's warning lines, when the count is impossible or the
    // payload already fails there.
    bool open(OpenMode mode) override;
    bool isSequential() const override;
    // The bytes still to come as the length prefix announces them; the inflater checks that
    // the stream holds exactly as many.
    qint64 bytesAvailable() const override;

    // Reads and drops the rest of the tree and checks the end of the stream: true when the
    // whole payload was sound (its Adler-32, its length prefix and its count of bytes).
    bool finish();
    // The payload turned out damaged or unreadable; its warning lines are logged.
    bool hasFailed() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void logFailure();

    QIODevice *const m_payload;
    const qint64 m_count;
    const int m_threads;
    std::unique_ptr<ParallelInflater> m_inflater;
    qint64 m_pulled = 0; // bytes taken from the inflater
    bool m_failed = false;
    bool m_ended = false;
};
