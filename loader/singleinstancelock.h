// Makes sure only one Orvisto runs: an exclusive lock on a file named after the key in the
// temporary folder. The kernel drops the lock with its holder, so a crashed copy leaves
// nothing behind that blocks the next start.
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

    // The lock file: the key as the file name, in the temporary folder; empty when there is
    // no usable temporary folder, and then the lock cannot be taken.
    static QString lockFilePath(const QString &key);

private:
    QString m_key;
    int m_fd = -1;
};
