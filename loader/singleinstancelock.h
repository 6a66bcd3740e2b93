// Makes sure only one Orvisto runs: an exclusive lock on a file named after the key in a
// folder only the running user can write to (Platform::privateRuntimePath: below /run for
// root). The kernel drops the lock with its holder, so a crashed copy leaves nothing behind
// that blocks the next start, and no other user can create or hold the file.
#pragma once

#include <QString>

class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString &key);
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // True when this process now holds the lock; false when another holds it or the lock
    // file cannot be opened (for example a symbolic link was planted in its place).
    bool tryLock();
    // Gives the lock up; the file stays, as removing it would let two holders lock two files.
    void release();

    // The lock file: the key as the file name, in the running user's private folder; empty
    // when there is no usable folder, and then the lock cannot be taken.
    static QString lockFilePath(const QString &key);

private:
    QString m_key;
    int m_fd = -1;
};
