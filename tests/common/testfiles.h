// Writing and reading the small files that tests lay out and check, shared by every unit's tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include <sys/stat.h>

namespace TestFiles {

// Writes bytes to path, creating its folder first; false when the file is not written whole.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// The same for a test's set-up, where a file that cannot be written fails the running test.
inline void writeFileOrFail(const QString &path, const QByteArray &bytes)
{
    QVERIFY2(writeFile(path, bytes), qPrintable(path));
}

// The file's bytes, or whenUnreadable when it cannot be opened. A test that compares whole
// contents passes a marker, so that a missing file never passes for an expected empty one.
inline QByteArray readFile(const QString &path, const QByteArray &whenUnreadable = QByteArray())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return whenUnreadable;
    return file.readAll();
}

// A named pipe with nobody at the other end: opening it the ordinary way waits for ever.
inline bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The paths of the files below folder (not the folders), relative to it, in sorted order.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

enum class Contents { Text, Hex };

// Every file and folder below root in name order, hidden ones included: "name/" for a
// folder, followed by its own entries under that prefix, and "name=contents" for a file,
// its bytes as Latin-1 text or in hex. A file that cannot be read shows "<missing>".
inline QStringList listing(const QString &root, Contents contents = Contents::Text)
{
    QStringList entries;
    const QFileInfoList infos = QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                         QDir::Name);
    for (const QFileInfo &info : infos) {
        if (info.isDir()) {
            entries << info.fileName() + "/";
            for (const QString &inner : listing(info.filePath(), contents))
                entries << info.fileName() + "/" + inner;
        } else {
            const QByteArray bytes = readFile(info.filePath(), "<missing>");
            entries << info.fileName() + "="
                    + QString::fromLatin1(contents == Contents::Hex ? bytes.toHex() : bytes);
        }
    }
    return entries;
}

// Every entry below root, in name order, with its octal mode: "name/ 755" for a folder,
// "name -> target 777" for a symbolic link (not followed), "name 644 " and the bytes in hex
// for a file, and "name special 600" for anything else. Two snapshots are equal only when every byte and mode is.
inline QStringList snapshot(const QString &root)
{
    QStringList entries;
    const QFileInfoList infos = QDir(root).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        struct stat status {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &status);
        const QString mode = QString::number(status.st_mode & 07777, 8);
        if (S_ISLNK(status.st_mode)) {
            entries << info.fileName() + " -> " + info.symLinkTarget() + " " + mode;
        } else if (S_ISDIR(status.st_mode)) {
            entries << info.fileName() + "/ " + mode;
            for (const QString &inner : snapshot(info.filePath()))
                entries << info.fileName() + "/" + inner;
        } else if (S_ISREG(status.st_mode)) {
            entries << info.fileName() + " " + mode + " "
                    + QString::fromLatin1(readFile(info.filePath(), "<missing>").toHex());
        } else {
            // Opening a named pipe would wait for a writer.
            entries << info.fileName() + " special " + mode;
        }
    }
    return entries;
}

} // namespace TestFiles
