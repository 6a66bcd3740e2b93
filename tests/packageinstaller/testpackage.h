// Hand-made product packages for Brevanta's tests, written byte by byte from the package
// layout (header, byte-sum checksum, compressed node records and contents), independently of
// the support library's own writer, so that a fault shared by writer and reader shows up.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct TestNode
{
    QString name;
    bool isDir = false;
    QByteArray content;
    QList<TestNode> children;

    static TestNode file(const QString &name, const QByteArray &content);
    static TestNode folder(const QString &name, const QList<TestNode> &children);
};

class TestPackage
{
public:
    // The serialized tree of a top-level chain whose first node is the root.
    static QByteArray serializeTree(const QList<TestNode> &topChain);
    // A tree whose root folder "pkg" holds nodes; the usual shape of a package.
    static QByteArray rootedTree(const QList<TestNode> &nodes);
    static QByteArray marker();
    // An installation package as the sample plug-in ships it ("$install", "Plugin" 5, its
    // configuration file, no program to start) holding nodes in a rooted tree.
    static TestPackage pluginInstall(const QList<TestNode> &nodes);

    // The whole package: header, then payload. dataLength and checkSum follow the payload
    // unless set; a null autoExecFile is stored with the null-string count.
    QByteArray bytes() const;
    // Where the payload starts in bytes().
    qsizetype payloadOffset() const;

    void setTree(const QByteArray &tree, int level = 6);

    QString targetFolder;
    QString versionName;
    QString versionNumber;
    QString configFile;
    QString autoExecFile;
    QString autoExecArgs;
    QByteArray payload;
    std::optional<qint64> dataLength;
    std::optional<quint64> checkSum;

private:
    QByteArray header() const;
};
