// Writing and reading the small files that tests lay out and check, shared by every unit's tests.
#pragma once

#include <QByteArray>
#include <QDir>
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

} // namespace TestFiles
