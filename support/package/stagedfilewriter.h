// Writes new files on a few threads of its own. The caller opens each file and reads its
// bytes from a device in order; the writers write them, give the file its mode and times and
// close it, while the caller goes on with the next file. The bytes and files in flight are
// bounded, whatever the files' sizes and count.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;

class StagedFileWriter
{
public:
    // threads writers (0: four; more did not write a tree of many files faster).
    explicit StagedFileWriter(int threads = 0);
    // Waits for the files in flight, as finish() does.
    ~StagedFileWriter();

    StagedFileWriter(const StagedFileWriter &) = delete;
    StagedFileWriter &operator=(const StagedFileWriter &) = delete;

    // Takes over fd, a new file open for writing (path only names it in warnings), and reads
    // count bytes of in for it on the calling thread; the writers then do what
    // FSHelper::device2newfile and a close would. False, with fd closed, when in gave fewer
    // bytes or a file handed over earlier failed: then the run of files is to be given up.
    bool add(int fd, QIODevice &in, qint64 count, const QDateTime &lastWrite, const QDateTime &lastAccess,
             const QString &path);

    // Waits until every file handed over is written and closed: true when all of them were,
    // with the same warnings as device2newfile for those that were not.
    bool finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};
