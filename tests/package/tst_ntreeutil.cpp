/*
 * Checks NTreeUtil against trees written out by hand. A typical case puts pre-order records and
 * then the file contents into one byte array, turns the records into linked nodes with build_tree
 * and lets export_tree write files from the same QDataStream. That order matters: export_tree
 * reads contents from wherever build_tree left the stream. Two tests link NTreeNode objects
 * themselves, so that bad trees reach the checks in export_tree without passing build_tree. The
 * tests share one temporary folder member, renewed before each run, and compare what lands there
 * with a listing.
 */
#include "handbytes.h"
#include "scopedenvironment.h"
#include "testfiles.h"
#include "handmadepackage.h"
#include "ntreeutil.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <ctime>

using HandBytes::Record;

namespace {

QByteArray readFile(const QString &path)
{
    return TestFiles::readFile(path, "<missing>");
}

using TestFiles::listing;

// The flags only say whether a linked record exists; its place in the byte array says which one it
// is. A record with child set is followed by its first child, and one with next set by its sibling
// once the child's whole subtree has been written, so flags and order must agree. The size is 0
// because a folder takes no bytes from the contents.
QByteArray folder(const QString &name, bool parent, bool previous, bool next, bool child)
{
    return HandBytes::record(Record{parent, previous, next, child, true, name, 0});
}

// The child flag is fixed to false here; tests that need a file claiming children fill in a Record
// themselves.
QByteArray file(const QString &name, bool parent, bool previous, bool next, qint64 size)
{
    return HandBytes::record(Record{parent, previous, next, false, false, name, size});
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, which it calls before every test and
// every data row, and the slots ending in _data, which supply the rows for the test of the same
// name.
class TestNTreeUtil : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void buildsHandWrittenTree();
    void exportsHandWrittenTree();
    void readsTreeWrittenWithToolkitOperators();
    void exportsShapes_data();
    void exportsShapes();
    void reusesExistingFolderAndOverwritesReadOnlyFile();
    void emptyFileGetsItsTimes();
    void stampsRecordTimesAsStored();
    void refusesNamesLeavingTarget_data();
    void refusesNamesLeavingTarget();
    void exportRefusesHandBuiltTreeWithBadName();
    void refusesFileWithChildren_data();
    void refusesFileWithChildren();
    void exportRefusesHandBuiltFileWithChildren();
    void acceptsAnyRootFolderName();
    void cutOffRecordsEndTheTree();
    void cutOffBeforeNameIsRefused_data();
    void cutOffBeforeNameIsRefused();
    void reportsMissingContent();
    void longChainAndDeepTreeNeedNoRecursion();
    void deeperTreeIsRefused();
    void tooDeepExportFailsCleanly();

private:
    // Held by pointer so that init can swap in a fresh folder; the replaced QTemporaryDir deletes
    // its own, so no test or row sees files left by an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNTreeUtil::init()
{
    // A warning not announced with ignoreMessage fails the test, and so does an announced one that
    // never comes. Qt Test drops this setting after each test function, so it has to be made again
    // here.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNTreeUtil::buildsHandWrittenTree()
{
    const QByteArray bytes = HandmadePackage::tree();
    QDataStream in(bytes);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    // The stream must stand right behind the last record, since the contents begin there; a single
    // byte too many or too few would shift what every file receives.
    QCOMPARE(in.device()->pos(), HandmadePackage::TreeRecordBytes);

    QVERIFY(root->isDir);
    QCOMPARE(root->name, QStringLiteral("pkg"));
    QVERIFY(!root->parent && !root->previous && !root->next);
    // firstChild and next own the nodes they point to, while parent and previous are plain
    // pointers back. The checks on those two therefore compare addresses, not names.
    const NTreeNode *a = root->firstChild.get();
    QVERIFY(a);
    QCOMPARE(a->name, QStringLiteral("a.txt"));
    QVERIFY(!a->isDir);
    QCOMPARE(a->fileSize, 3);
    QCOMPARE(a->parent, root.get());
    QVERIFY(!a->previous);
    QCOMPARE(a->modifiedTime, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const NTreeNode *sub = a->next.get();
    QVERIFY(sub);
    QCOMPARE(sub->name, QStringLiteral("sub"));
    QVERIFY(sub->isDir);
    QCOMPARE(sub->parent, root.get());
    QCOMPARE(sub->previous, a);
    QVERIFY(!sub->next);
    const NTreeNode *b = sub->firstChild.get();
    QVERIFY(b);
    QCOMPARE(b->name, QStringLiteral("b.txt"));
    QCOMPARE(b->parent, sub);
    QVERIFY(!b->next && !b->firstChild);
}

void TestNTreeUtil::exportsHandWrittenTree()
{
    const QByteArray bytes = HandmadePackage::tree();
    QDataStream in(bytes);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    QCOMPARE(listing(target), QStringList({"a.txt=hi\n", "sub/", "sub/b.txt=abc"}));
    // The walk goes down into "sub" for b.txt, yet the caller's QDir has to name the starting
    // folder again afterwards.
    QCOMPARE(QDir(current).absolutePath(), QDir(target).absolutePath());
    // Both contents, "hi\n" and "abc" with 3 bytes each, have been taken from the stream and
    // nothing is left over.
    QCOMPARE(in.device()->pos(), bytes.size());
    const QFileInfo b(target + "/sub/b.txt");
    QCOMPARE(b.lastModified().toSecsSinceEpoch(), HandmadePackage::SampleSeconds);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(b.filePath()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits,
    // so the comparison is exact: an exported file is executable for everybody and writable by its
    // owner only.
    QCOMPARE(info.st_mode & 07777, mode_t(0755));
}

void TestNTreeUtil::readsTreeWrittenWithToolkitOperators()
{
    // A writer may use the data stream's own operators at version Qt_4_6: C strings for the
    // links, bool, QString, QDateTime and qint64.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QByteArray tree;
    QDataStream out(&tree, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    auto record = [&](const char *parent, const char *previous, const char *next, const char *child,
                      bool isDir, const QString &name, qint64 size) {
        // For a C string the stream writes a 32-bit length that counts the closing NUL, then the
        // bytes. A null pointer gives just the length 0, which stands for no link, while "p" gives
        // the length 2 and two bytes. The letters differ between the links, so reading must depend
        // on presence and not on the text.
        out << parent << previous << next << child << isDir << name << stamp << stamp << stamp << size;
    };
    record(nullptr, nullptr, nullptr, "c", true, QStringLiteral("pkg"), 0);
    record("p", nullptr, "n", nullptr, false, QStringLiteral("one.txt"), 3);
    record("p", "v", nullptr, nullptr, false, QStringLiteral("two.txt"), 2);
    // Contents follow without a length in front; the << operator would add one and shift the bytes
    // of both files.
    out.writeRawData("111", 3);
    out.writeRawData("22", 2);

    // This stream keeps its default version although the writer used Qt_4_6, so the test also
    // covers that the caller need not set a version before build_tree.
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QCOMPARE(root->firstChild->modifiedTime, stamp);
    QDir current(m_dir->path());
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    QCOMPARE(listing(m_dir->path()), QStringList({"one.txt=111", "two.txt=22"}));
    // QDateTime compares points in time, so the local time reported by the file system matches the
    // UTC stamp in any time zone.
    QCOMPARE(QFileInfo(m_dir->filePath("two.txt")).lastModified(), stamp);
}

void TestNTreeUtil::exportsShapes_data()
{
    // The contents at the end of each tree are in record order, while the expected entries are
    // sorted by path. In the first row "ab" goes to in.txt and "xyz" to beside.txt, although
    // beside.txt is listed first.
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<QStringList>("expected");

    // The root folder maps to the target folder itself, so its child and its sibling end up side
    // by side there, and no "pkg" folder appears.
    QTest::newRow("root folder followed by a sibling file")
        << folder("pkg", false, false, true, true) + file("in.txt", true, false, false, 2)
               + file("beside.txt", false, true, false, 3) + "ab" + "xyz"
        << QStringList({"beside.txt=xyz", "in.txt=ab"});
    // After i1, which has neither child nor sibling, the walk must climb twice: inner has no next,
    // outer has one, and that is "after". The contents "OIA" go to o1, i1 and after in turn;
    // climbing only one level would lose the last file or put it into the wrong folder.
    QTest::newRow("chain ending with a folder, then the parent's sibling")
        << folder("pkg", false, false, false, true)
               + folder("outer", true, false, true, true)
               + file("o1", true, false, true, 1)
               + folder("inner", true, true, false, true)
               + file("i1", true, false, false, 1)
               + file("after", true, true, false, 1) + "OIA"
        << QStringList({"after=A", "outer/", "outer/inner/", "outer/inner/i1=I", "outer/o1=O"});
    QTest::newRow("root folder followed by a sibling folder")
        << folder("pkg", false, false, true, true) + file("x", true, false, false, 1)
               + folder("side", false, true, false, true) + file("y", true, false, false, 1) + "XY"
        << QStringList({"side/", "side/y=Y", "x=X"});
    // Unlike a root folder, a root file is written under its own name.
    QTest::newRow("a single file as root")
        << file("only.txt", false, false, false, 4) + "only"
        << QStringList({"only.txt=only"});
    QTest::newRow("empty folders")
        << folder("pkg", false, false, false, true) + folder("e1", true, false, true, false)
               + folder("e2", true, true, false, false)
        << QStringList({"e1/", "e2/"});
    // Qt takes a path that starts with ':' for a resource; such a folder is still made inside
    // the target, and the test runs from a folder where a stray one would show.
    QTest::newRow("names starting with a colon")
        << folder("pkg", false, false, false, true) + folder(":res", true, false, false, true)
               + file(":f", true, false, false, 1) + "C"
        << QStringList({":res/", ":res/:f=C"});
}

void TestNTreeUtil::exportsShapes()
{
    QFETCH(QByteArray, tree);
    QFETCH(QStringList, expected);
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    // The old working folder is set again before the result is checked, because a failing QVERIFY
    // returns at once and would leave the process inside a temporary folder.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const bool exported = NTreeUtil::export_tree(root.get(), in, current);
    QDir::setCurrent(workingFolder);
    QVERIFY(exported);
    QCOMPARE(listing(target), expected);
    // Everything expected below the temporary folder starts with "target", so any entry beginning
    // with another letter is a stray. A ":res" folder made relative to the working folder would
    // show up here.
    QCOMPARE(listing(m_dir->path()).filter(QRegularExpression(QStringLiteral("^[^t]"))), QStringList());
    QCOMPARE(current.absolutePath(), QDir(target).absolutePath());
}

void TestNTreeUtil::reusesExistingFolderAndOverwritesReadOnlyFile()
{
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target + "/sub"));
    // The old content has 22 bytes and the new one 3. Without truncation the file would read "abc
    // and longer content", so the exact listing proves the replacement as well as the way past the
    // read-only permission.
    QFile old(target + "/sub/b.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old and longer content");
    old.close();
    QVERIFY(QFile::setPermissions(old.fileName(), QFile::ReadOwner));
    // A folder that already exists is merged into, not emptied: a file the tree doesn't mention
    // must survive.
    QFile keep(target + "/sub/unrelated.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("u");
    keep.close();

    const QByteArray bytes = HandmadePackage::tree();
    QDataStream in(bytes);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QDir current(target);
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    QCOMPARE(listing(target), QStringList({"a.txt=hi\n", "sub/", "sub/b.txt=abc", "sub/unrelated.txt=u"}));
}

void TestNTreeUtil::emptyFileGetsItsTimes()
{
    // With size 0 there is nothing to copy, but the file must still be created and stamped.
    const QByteArray tree = folder("pkg", false, false, false, true) + file("empty", true, false, false, 0);
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QDir current(m_dir->path());
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    const QFileInfo empty(m_dir->filePath("empty"));
    QVERIFY(empty.isFile());
    QCOMPARE(empty.size(), 0);
    QCOMPARE(empty.lastModified().toSecsSinceEpoch(), HandBytes::SampleSeconds);
}

void TestNTreeUtil::stampsRecordTimesAsStored()
{
    // Each record holds creation, last write and last access in that order. The stored date
    // and time count as they are, whatever the time-spec code and the local time zone say;
    // a time before 1970 becomes 0xFFFFFFFF seconds.
    using namespace HandBytes;
    // New York is hours behind UTC, so treating a stored time as local would move the stamp by
    // hours and fail the comparison. tzset makes the C library take up the changed variable.
    ScopedEnvironment newYork;
    newYork.set("TZ", "America/New_York");
    ::tzset();
    // The layout of a stored time: Julian day, milliseconds since midnight, then one byte for the
    // time spec.
    auto when = [](quint32 julianDay, quint32 msecs, quint8 spec) {
        return u32(julianDay) + u32(msecs) + u8(spec);
    };
    // The Julian day of 1970-01-01. The access time of t.txt is one day later plus 1500 ms, so
    // 86400 + 1 = 86401 seconds, the half second being cut off. Its creation time lies before 1970
    // and old.txt has a valid one, so picking the creation field in place of the last write would
    // give a wrong stamp in both files.
    const quint32 epochDay = 2440588;
    const QByteArray tree = folder("pkg", false, false, false, true)
        + link(true) + link(false) + link(true) + link(false) + u8(0) + str("t.txt")
        + when(epochDay - 1, 0, 0) + when(SampleJulianDay, SampleMsecs, 0) + when(epochDay + 1, 1500, 2)
        + u64(2)
        + link(true) + link(true) + link(false) + link(false) + u8(0) + str("old.txt")
        + when(SampleJulianDay, 0, 1) + when(epochDay - 365, 5000, 0) + when(0, 0, 1) + u64(0)
        + "TT";
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QDir current(m_dir->path());
    const bool exported = NTreeUtil::export_tree(root.get(), in, current);
    // The time zone is put back before the first check that could leave the function, so a failure
    // here doesn't carry New York into the tests that follow.
    newYork.restore();
    ::tzset();
    QVERIFY(exported);

    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(m_dir->filePath("t.txt")).constData(), &info), 0);
    QCOMPARE(qint64(info.st_mtime), HandBytes::SampleSeconds);
    QCOMPARE(qint64(info.st_atime), qint64(86401));
    QCOMPARE(::stat(QFile::encodeName(m_dir->filePath("old.txt")).constData(), &info), 0);
    QCOMPARE(qint64(info.st_mtime), qint64(0xFFFFFFFF));
    QCOMPARE(qint64(info.st_atime), qint64(0xFFFFFFFF));
    QCOMPARE(readFile(m_dir->filePath("t.txt")), QByteArray("TT"));
}

void TestNTreeUtil::refusesNamesLeavingTarget_data()
{
    // The column "logged" holds the name as the warning prints it. It differs from "name" in the
    // last row alone.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDir");
    QTest::addColumn<QString>("logged");
    QTest::newRow("parent folder") << QStringLiteral("..") << true << QStringLiteral("..");
    QTest::newRow("parent folder as file") << QStringLiteral("..") << false << QStringLiteral("..");
    QTest::newRow("current folder") << QStringLiteral(".") << true << QStringLiteral(".");
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("slash") << QStringLiteral("../../escape.txt") << false << QStringLiteral("../../escape.txt");
    QTest::newRow("absolute") << QStringLiteral("/tmp/escape.txt") << false << QStringLiteral("/tmp/escape.txt");
    QTest::newRow("backslash") << QStringLiteral("..\\escape.txt") << false << QStringLiteral("..\\escape.txt");
    // The name is joined from parts because in a single literal the hex escape would run on into
    // the b, which is a hex digit, and give one character with the value 0x0B.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false << QStringLiteral("a\\x00b");
}

void TestNTreeUtil::refusesNamesLeavingTarget()
{
    QFETCH(QString, name);
    QFETCH(bool, isDir);
    QFETCH(QString, logged);
    // The bad entry comes second, after a valid file, so one bad name must make build_tree give up
    // the whole tree and not just skip a node.
    const QByteArray tree = folder("pkg", false, false, false, true)
        + file("first.txt", true, false, true, 1)
        + HandBytes::record(Record{true, true, false, false, isDir, name, isDir ? 0 : 1}) + "AB";
    QDataStream in(tree);
    // The name as it is, but for a control character (a NUL), which the log shows escaped:
    // matched whole.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
        QLatin1Char('^') + QRegularExpression::escape(QStringLiteral(
            "[NTreeUtil] Refused the entry name that leaves the target folder: \"%1\"").arg(logged))
        + QLatin1Char('$')));
    QVERIFY(!NTreeUtil::build_tree(in));
    QCOMPARE(listing(m_dir->path()), QStringList());
}

void TestNTreeUtil::exportRefusesHandBuiltTreeWithBadName()
{
    // Nodes linked by hand have not been through build_tree, so export_tree has to check names
    // itself. The root's empty name does no harm, since a root folder's name is not used.
    NTreeNode root;
    root.isDir = true;
    root.firstChild = std::make_unique<NTreeNode>();
    root.firstChild->name = QStringLiteral("fine.txt");
    root.firstChild->parent = &root;
    root.firstChild->next = std::make_unique<NTreeNode>();
    root.firstChild->next->name = QStringLiteral("..");
    root.firstChild->next->isDir = true;
    const QByteArray contents("x");
    QDataStream in(contents);
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil] Refused the entry name that leaves the target folder: \"..\"");
    QVERIFY(!NTreeUtil::export_tree(&root, in, current));
    // fine.txt comes before the bad entry and has a valid name, yet it is missing: the names have
    // to be checked before the first file is written, not during the walk.
    QCOMPARE(listing(m_dir->path()), QStringList({"target/"}));
}

void TestNTreeUtil::refusesFileWithChildren_data()
{
    // Records in pre-order; "f" is the file that claims children, the letters at the end the
    // contents. A writer never makes such a tree: the children would land beside the file.
    QTest::addColumn<QByteArray>("tree");
    // Parent, previous and child are set, isDir is not. It is meant to follow a sibling, which is
    // why the rows using it place a.txt in front.
    const QByteArray fileWithChild = HandBytes::record(Record{true, true, false, true, false, "f", 1});
    QTest::newRow("root file with a file child")
        << HandBytes::record(Record{false, false, false, true, false, "f", 1})
               + file("child.txt", true, false, false, 1) + "AB";
    QTest::newRow("file with a file child")
        << folder("pkg", false, false, false, true) + file("a.txt", true, false, true, 1) + fileWithChild
               + file("child.txt", true, false, false, 1) + "ABC";
    QTest::newRow("file with a folder child")
        << folder("pkg", false, false, false, true) + file("a.txt", true, false, true, 1) + fileWithChild
               + folder("sub", true, false, false, true) + file("deep.txt", true, false, false, 1) + "ABC";
    QTest::newRow("file with children, then a sibling")
        << folder("pkg", false, false, false, true)
               + HandBytes::record(Record{true, false, true, true, false, "f", 1})
               + file("child.txt", true, false, false, 1) + file("after.txt", true, true, false, 1) + "ABC";
    QTest::newRow("deep inside folders")
        << folder("pkg", false, false, false, true) + folder("a", true, false, false, true)
               + folder("b", true, false, false, true)
               + HandBytes::record(Record{true, false, false, true, false, "f", 1})
               + file("child.txt", true, false, false, 1) + "AB";
}

void TestNTreeUtil::refusesFileWithChildren()
{
    QFETCH(QByteArray, tree);
    QDataStream in(tree);
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil] Refused the file entry that holds other entries: \"f\"");
    QVERIFY(!NTreeUtil::build_tree(in));
    QCOMPARE(listing(m_dir->path()), QStringList());
}

void TestNTreeUtil::exportRefusesHandBuiltFileWithChildren()
{
    NTreeNode root;
    root.isDir = true;
    root.firstChild = std::make_unique<NTreeNode>();
    // The reference stays valid because the root owns the node through firstChild and the pointer
    // is not replaced.
    NTreeNode &parentFile = *root.firstChild;
    parentFile.name = QStringLiteral("f");
    parentFile.fileSize = 1;
    parentFile.parent = &root;
    parentFile.firstChild = std::make_unique<NTreeNode>();
    parentFile.firstChild->name = QStringLiteral("child.txt");
    parentFile.firstChild->fileSize = 1;
    parentFile.firstChild->parent = &parentFile;
    // One byte for each of the two files, so missing contents can't be the reason for the failure.
    const QByteArray contents("AB");
    QDataStream in(contents);
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil] Refused the file entry that holds other entries: \"f\"");
    QVERIFY(!NTreeUtil::export_tree(&root, in, current));
    QCOMPARE(listing(m_dir->path()), QStringList({"target/"}));
}

void TestNTreeUtil::acceptsAnyRootFolderName()
{
    // The root folder stands for the target folder; its name never becomes a path.
    const QByteArray tree = folder("..", false, false, false, true) + file("in.txt", true, false, false, 1) + "I";
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    // The same name ".." is refused for an entry below the root. Listing the parent of the target
    // shows that in.txt went into the target and not one level up.
    QCOMPARE(listing(m_dir->path()), QStringList({"target/", "target/in.txt=I"}));
}

void TestNTreeUtil::cutOffRecordsEndTheTree()
{
    // The last record loses its size field: the node is still made, with the size read as
    // zero, and the tree ends with it. Both empty files are extracted.
    const QByteArray records = folder("pkg", false, false, false, true) + file("a", true, false, true, 0)
        + file("b", true, true, false, 1);
    // The size takes the last 8 bytes of a record, so 3 of them remain, too few for a qint64. The
    // stored size was 1, and the check for 0 below shows that the partial value is dropped; the
    // times just before it are still read in full.
    const QByteArray tree = records.left(records.size() - 5);
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    const NTreeNode *a = root->firstChild.get();
    QVERIFY(a);
    QCOMPARE(a->name, QStringLiteral("a"));
    const NTreeNode *b = a->next.get();
    QVERIFY(b);
    QCOMPARE(b->name, QStringLiteral("b"));
    QCOMPARE(b->fileSize, 0);
    QCOMPARE(b->previous, a);
    QCOMPARE(b->parent, root.get());
    QVERIFY(!b->next && !b->firstChild);
    QCOMPARE(b->modifiedTime.toSecsSinceEpoch(), HandBytes::SampleSeconds);

    QDir current(m_dir->path());
    QVERIFY(NTreeUtil::export_tree(root.get(), in, current));
    QCOMPARE(listing(m_dir->path()), QStringList({"a=", "b="}));
}

void TestNTreeUtil::cutOffBeforeNameIsRefused_data()
{
    QTest::addColumn<QByteArray>("tree");
    const QByteArray root = folder("pkg", false, false, false, true);
    const QByteArray announcing = file("a", true, false, true, 0);
    const QByteArray last = file("bb", true, true, false, 0);
    // Record a promises a sibling, but the stream ends, so the node made for that sibling is
    // blank.
    QTest::newRow("at a record boundary after a sibling link") << root + announcing;
    QTest::newRow("inside the next record's links") << root + announcing + last.left(6);
    QTest::newRow("inside the next record's name") << root + announcing + last.left(23);
    // Here the root itself is blank. Its folder flag reads as false too, and a root that is a file
    // needs a usable name, so the exemption for root folders doesn't apply.
    QTest::newRow("empty stream") << QByteArray();
    // The root's name claims 4 GiB - 2 bytes: nothing is allocated, the rest is used up, and
    // the child it announces reads as a node without a name.
    QTest::newRow("huge name length")
        << HandBytes::link(false) + HandBytes::link(false) + HandBytes::link(false)
               + HandBytes::link(true) + HandBytes::u8(1) + HandBytes::u32(0xFFFFFFFEu)
               + QByteArray(100, 'n');
}

void TestNTreeUtil::cutOffBeforeNameIsRefused()
{
    // Past the end every field reads as zero: the cut node has no name, which is no path
    // inside the target folder, so the tree is refused instead of silently losing files.
    QFETCH(QByteArray, tree);
    QDataStream in(tree);
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil] Refused the entry name that leaves the target folder: \"\"");
    QVERIFY(!NTreeUtil::build_tree(in));
}

void TestNTreeUtil::reportsMissingContent()
{
    // b.txt announces 5 bytes and only 2 are left once a.txt has taken its own, so the copy runs
    // dry in the second file.
    const QByteArray tree = folder("pkg", false, false, false, true) + file("a.txt", true, false, true, 2)
        + file("b.txt", true, true, false, 5) + "AA" + "BB";
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QDir current(m_dir->path());
    const QString path = QDir(m_dir->path()).absolutePath() + "/b.txt";
    QTest::ignoreMessage(QtWarningMsg, "[FSHelper::streamncopy] Failed to read data from the file \"\"");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[NTreeUtil::export_tree] Failed to export data to the file: \"%1\"").arg(path)));
    QVERIFY(!NTreeUtil::export_tree(root.get(), in, current));
    // A failed export doesn't undo what is finished: a.txt stays with its contents.
    QCOMPARE(readFile(m_dir->filePath("a.txt")), QByteArray("AA"));
}

void TestNTreeUtil::longChainAndDeepTreeNeedNoRecursion()
{
    // 200000 siblings, then a file nested 4096 levels deep (the most a tree may nest):
    // built, walked and destroyed without a call per node.
    const int count = 200000;
    const int depth = 4096;
    // The root has both links set: first come its 200000 children, then its sibling, the first
    // "d", which therefore has previous set and parent clear. Each "d" is the only child of the
    // one above it.
    QByteArray tree = folder("pkg", false, false, true, true);
    for (int i = 0; i < count; ++i)
        tree += folder("s", true, i > 0, i + 1 < count, false);
    for (int i = 0; i < depth; ++i)
        tree += folder("d", i > 0, i == 0, false, true);
    tree += file("leaf", true, false, false, 0);
    QDataStream in(tree);
    std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QCOMPARE(in.device()->pos(), tree.size());
    int siblings = 0;
    for (const NTreeNode *node = root->firstChild.get(); node; node = node->next.get())
        ++siblings;
    QCOMPARE(siblings, count);
    int levels = 0;
    const NTreeNode *node = root->next.get();
    // The walk starts at the first "d", on the root's own level, and takes one step for each
    // folder down to the leaf: 4096 steps, so the leaf sits exactly at the limit.
    for (; node->firstChild; node = node->firstChild.get())
        ++levels;
    QCOMPARE(levels, depth);
    QCOMPARE(node->name, QStringLiteral("leaf"));
    QCOMPARE(node->parent->name, QStringLiteral("d"));
    // Destroyed explicitly while the test still runs. With plain nested unique_ptr destruction
    // each node would destroy the next from inside its own destructor, and a chain this long could
    // exhaust the stack.
    root.reset();
}

void TestNTreeUtil::deeperTreeIsRefused()
{
    // A hostile tree 200000 levels deep ends in a clean failure.
    const int depth = 200000;
    QByteArray tree;
    for (int i = 0; i < depth; ++i)
        tree += folder("d", i > 0, false, false, true);
    tree += file("leaf", true, false, false, 0);
    QDataStream in(tree);
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil::build_tree] The tree is nested deeper than 4096 levels!");
    QVERIFY(!NTreeUtil::build_tree(in));
}

void TestNTreeUtil::tooDeepExportFailsCleanly()
{
    // Deeper than any path the system takes: the walk stops with a warning, not a crash.
    const int depth = 3000;
    // 3000 levels stay below the 4096 that build_tree accepts, so the tree is built and the
    // failure belongs to the export. Each level adds "/d", about 6000 characters in all, beyond
    // the 4096 bytes Linux allows for a path. The last folder has no child, which ends the records
    // cleanly.
    QByteArray tree = folder("pkg", false, false, false, true);
    for (int i = 0; i < depth; ++i)
        tree += folder("d", true, false, false, i + 1 < depth);
    QDataStream in(tree);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root);
    QDir current(m_dir->path());
    QTest::ignoreMessage(QtWarningMsg, "[NTreeUtil::export_tree] Failed to create the folder: \"d\"");
    QVERIFY(!NTreeUtil::export_tree(root.get(), in, current));
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNTreeUtil)
#include "tst_ntreeutil.moc"
