// The folder dialog's tree: drives first, sub-folders read only when asked, in case-counting
// order, without hidden folders, files or links.
#include "dirtreemodel.h"
#include "testfiles.h"

#include <QDir>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {

// mkpath() creates the missing parents as well and succeeds for a folder that is already there, so
// "Alpha" followed by "Alpha/inner" both return true.
bool makeFolder(const QString &path)
{
    return QDir().mkpath(path);
}

// The display texts of the rows below parent, in row order.
QStringList names(const DirTreeModel &model, const QModelIndex &parent)
{
    // Asking for the rows makes the model read the folder below parent, so a call to this helper
    // also changes what later calls see: a folder with sub-folders keeps the list read here.
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.data(model.index(row, 0, parent)).toString();
    return texts;
}

} // namespace

// The folders of all the tests lie in one temporary folder, so a test uses a top folder of its own
// name and does not meet another's entries.
class DirTreeModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void offersTheSystemsDrives();
    void leavesOutFloppyDrives_data();
    void leavesOutFloppyDrives();
    void listsSubFoldersInCaseCountingOrder();
    void readsAFolderOnlyWhenAsked();
    void leavesOutPseudoFileSystems();
    void findsTheIndexOfAFolder();
    void readsAFolderWithoutSubFoldersAgain();
    void aFolderThatCannotBeListedHasNoChildren();
    void indexesLeadBackToTheirParents();
    void answersTheOtherQuestions();

private:
    QTemporaryDir temp;
};

void DirTreeModelTest::init()
{
    // Qt Test drops these patterns when a test function ends, hence the call in init(). Any
    // warning fails the test, also one printed while a folder cannot be read.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(temp.isValid());
}

void DirTreeModelTest::offersTheSystemsDrives()
{
    // Without an argument the model takes the system's drives; the other tests pass a list
    // instead, which lets a temporary folder stand as a drive.
    const DirTreeModel model;
    const QFileInfoList drives = QDir::drives();
    QCOMPARE(model.rowCount(), drives.size());
    // The one drive here is the root folder, shown and given as "/".
    const QModelIndex drive = model.index(0, 0);
    QCOMPARE(model.data(drive).toString(), QStringLiteral("/"));
    QCOMPARE(model.filePath(drive), QStringLiteral("/"));
    // A drive is a top-level row, so its parent is the invalid index, which views take as the
    // root.
    QVERIFY(!model.parent(drive).isValid());
}

void DirTreeModelTest::leavesOutFloppyDrives_data()
{
    QTest::addColumn<QStringList>("drives");
    QTest::addColumn<QStringList>("kept");

    // Six drives go in and two stay: the letter counts in either case, with a slash, a backslash
    // or nothing after the colon.
    QTest::newRow("A: and B: in any spelling") << QStringList{"first", "A:/", "b:\\", "a:", "B:", "second"}
                                               << QStringList{"first", "second"};
    QTest::newRow("other drives keep their order") << QStringList{"second", "first"}
                                                   << QStringList{"second", "first"};
    QTest::newRow("only floppies") << QStringList{"A:/", "B:/"} << QStringList{};
}

void DirTreeModelTest::leavesOutFloppyDrives()
{
    QFETCH(QStringList, drives);
    QFETCH(QStringList, kept);
    // Names with a colon go in as they are, the others become paths in the temporary folder. None
    // of those folders is made: the model lists the drives it is given without their having to
    // exist.
    QFileInfoList infos;
    for (const QString &drive : drives)
        infos << QFileInfo(drive.contains(QLatin1Char(':')) ? drive : temp.filePath(drive));
    const DirTreeModel model(infos);
    QCOMPARE(model.rowCount(), kept.size());
    // Rows are numbered after the floppies are gone: "second" is the sixth entry of the first data
    // row but has row 1 in the model.
    for (int row = 0; row < kept.size(); ++row) {
        const QModelIndex index = model.index(row, 0);
        QCOMPARE(index.row(), row);
        QCOMPARE(model.filePath(index), temp.filePath(kept.at(row)));
        // A drive shows its whole path.
        QCOMPARE(model.data(index).toString(), temp.filePath(kept.at(row)));
    }
    // One past the last row. With floppies alone this asks for row 0 of an empty model.
    QVERIFY(!model.index(kept.size(), 0).isValid());
}

void DirTreeModelTest::listsSubFoldersInCaseCountingOrder()
{
    const QString top = temp.filePath(QStringLiteral("order"));
    // Created out of order on purpose, so that the expected order cannot come from the order of
    // creation. "Alpha" and "alpha" are two folders, which needs a file system that counts case.
    for (const char *name : {"beta", "Alpha", "alpha", "Zeta", "_under", "10", "9", ".hidden", "Alpha/inner"})
        QVERIFY(makeFolder(top + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY(TestFiles::writeFile(top + QStringLiteral("/file"), "not a folder"));
    // The first argument is the target, the second the link's own name. This link leads to a real
    // folder and must still not show; the next one leads nowhere.
    QVERIFY(QFile::link(top + QStringLiteral("/beta"), top + QStringLiteral("/link-to-beta")));
    QVERIFY(QFile::link(top + QStringLiteral("/gone"), top + QStringLiteral("/broken-link")));

    const DirTreeModel model({QFileInfo(top)});
    const QModelIndex drive = model.index(0, 0);
    // Sorted by character code: digits, capitals, the underscore, then small letters. "10" comes
    // before "9" because '1' is less than '9'; the names are not compared as numbers.
    QCOMPARE(names(model, drive), QStringList({"10", "9", "Alpha", "Zeta", "_under", "alpha", "beta"}));
    // Row 2 is "Alpha", after "10" and "9". Its child shows that the two spellings are kept apart
    // on the next level too.
    const QModelIndex alpha = model.index(2, 0, drive);
    QCOMPARE(model.filePath(alpha), top + QStringLiteral("/Alpha"));
    QCOMPARE(names(model, alpha), QStringList{"inner"});
    QCOMPARE(model.filePath(model.index(0, 0, alpha)), top + QStringLiteral("/Alpha/inner"));
}

void DirTreeModelTest::leavesOutPseudoFileSystems()
{
    // The kernel's views of processes and devices hold nothing to install into.
    const QSet<QString> pseudo = DirTreeModel::pseudoFileSystemMounts();
    QVERIFY(pseudo.contains(QStringLiteral("/proc")));
    QVERIFY(pseudo.contains(QStringLiteral("/sys")));
    // The real root folder is the drive here, so this test depends on the machine having the usual
    // Linux folders.
    const DirTreeModel model({QFileInfo(QStringLiteral("/"))});
    const QStringList top = names(model, model.index(0, 0));
    QVERIFY(!top.contains(QStringLiteral("proc")));
    QVERIFY(!top.contains(QStringLiteral("sys")));
    // The set holds whole mount paths while the model shows bare names, so "usr" is looked up as
    // "/usr".
    for (const QString &name : top)
        QVERIFY2(!pseudo.contains(QLatin1Char('/') + name), qPrintable(name));
    // Ordinary folders stay.
    QVERIFY(top.contains(QStringLiteral("usr")));
    // Together with "usr" this also rules out an empty list, which would pass the checks above.
    QVERIFY(top.contains(QStringLiteral("etc")));
}

void DirTreeModelTest::findsTheIndexOfAFolder()
{
    const QString top = temp.filePath(QStringLiteral("find"));
    // ".hidden/d" exists on the disk, so the search below stops there because the tree leaves the
    // folder out and not because it is missing.
    for (const char *name : {"a/b/c", "a/.hidden/d"})
        QVERIFY(makeFolder(top + QLatin1Char('/') + QLatin1String(name)));
    const DirTreeModel model({QFileInfo(top)});
    // Going through filePath() checks which folder was found. An invalid index would give an empty
    // string and fail the comparison.
    QCOMPARE(model.filePath(model.indexOf(top + QStringLiteral("/a/b/c"))), top + QStringLiteral("/a/b/c"));
    // A separator at the end does not count as one more step.
    QCOMPARE(model.filePath(model.indexOf(top + QStringLiteral("/a/b/c/"))), top + QStringLiteral("/a/b/c"));
    // A step the tree does not show: the last folder reached.
    QCOMPARE(model.filePath(model.indexOf(top + QStringLiteral("/a/.hidden/d"))), top + QStringLiteral("/a"));
    QCOMPARE(model.filePath(model.indexOf(top + QStringLiteral("/a/missing"))), top + QStringLiteral("/a"));
    QCOMPARE(model.filePath(model.indexOf(top)), top);
    // Outside every drive.
    QVERIFY(!model.indexOf(temp.filePath(QStringLiteral("elsewhere"))).isValid());
}

void DirTreeModelTest::readsAFolderOnlyWhenAsked()
{
    const QString top = temp.filePath(QStringLiteral("lazy"));
    QVERIFY(makeFolder(top + QStringLiteral("/early")));
    const DirTreeModel model({QFileInfo(top)});
    // Made after the model: seen, because nothing below the drive was read yet.
    QVERIFY(makeFolder(top + QStringLiteral("/late/deeper")));
    const QModelIndex drive = model.index(0, 0);
    QCOMPARE(names(model, drive), QStringList({"early", "late"}));

    // Once read, a folder with sub-folders keeps its list.
    QVERIFY(makeFolder(top + QStringLiteral("/later")));
    // "later" exists on the disk by now but stays out, because the drive's list was read by the
    // call before.
    QCOMPARE(names(model, drive), QStringList({"early", "late"}));
    // The level below was not read with it.
    QVERIFY(makeFolder(top + QStringLiteral("/late/added")));
    // Row 1 is "late". Its list is read here for the first time and so holds "added" as well as
    // the older "deeper".
    QCOMPARE(names(model, model.index(1, 0, drive)), QStringList({"added", "deeper"}));
}

void DirTreeModelTest::readsAFolderWithoutSubFoldersAgain()
{
    const QString top = temp.filePath(QStringLiteral("leaf"));
    QVERIFY(makeFolder(top + QStringLiteral("/empty")));
    const DirTreeModel model({QFileInfo(top)});
    // The same index is used before and after the new folder is made: reading again must not make
    // it unusable.
    const QModelIndex empty = model.index(0, 0, model.index(0, 0));
    // This reading finds nothing, and an empty result is not kept: the next question goes to the
    // disk again and finds "new".
    QCOMPARE(model.rowCount(empty), 0);
    QVERIFY(makeFolder(top + QStringLiteral("/empty/new")));
    QCOMPARE(names(model, empty), QStringList{"new"});
}

void DirTreeModelTest::aFolderThatCannotBeListedHasNoChildren()
{
    const QString top = temp.filePath(QStringLiteral("vanishing"));
    QVERIFY(makeFolder(top + QStringLiteral("/gone")));
    // Two ways to fail: a folder that disappears after its parent was read, and a drive that was
    // not there from the start.
    const DirTreeModel model({QFileInfo(top), QFileInfo(temp.filePath(QStringLiteral("never-there")))});
    // Taken before the removal, since the row must exist in the drive's list while the folder
    // itself is still unread.
    const QModelIndex gone = model.index(0, 0, model.index(0, 0));
    QVERIFY(QDir(top + QStringLiteral("/gone")).removeRecursively());
    QCOMPARE(model.rowCount(gone), 0);
    QVERIFY(!model.index(0, 0, gone).isValid());
    QCOMPARE(model.rowCount(model.index(1, 0)), 0);
}

void DirTreeModelTest::indexesLeadBackToTheirParents()
{
    const QString top = temp.filePath(QStringLiteral("tree"));
    for (const char *name : {"a/b/c", "a/d", "e"})
        QVERIFY(makeFolder(top + QLatin1Char('/') + QLatin1String(name)));
    // A first drive puts top at row 1, so a parent index that wrongly gave row 0 would be noticed.
    // That first drive need not exist.
    const DirTreeModel model({QFileInfo(temp.filePath(QStringLiteral("other"))), QFileInfo(top)});
    const QModelIndex drive = model.index(1, 0);
    const QModelIndex a = model.index(0, 0, drive);
    const QModelIndex d = model.index(1, 0, a);
    // Reached through "b", which is row 0 below "a"; "d" is row 1.
    const QModelIndex c = model.index(0, 0, model.index(0, 0, a));
    QCOMPARE(model.filePath(d), top + QStringLiteral("/a/d"));
    QCOMPARE(model.filePath(c), top + QStringLiteral("/a/b/c"));
    QCOMPARE(model.parent(d), a);
    QCOMPARE(model.parent(a), drive);
    QCOMPARE(model.parent(model.parent(c)).row(), 0);
    // Three steps up from "c": "b", "a", then the drive.
    QCOMPARE(model.parent(model.parent(model.parent(c))), drive);
    QCOMPARE(model.parent(drive), QModelIndex());
    QCOMPARE(model.parent(c).column(), 0);
    // Rows and columns that do not exist give no index.
    QVERIFY(!model.index(2, 0, a).isValid());
    QVERIFY(!model.index(0, 1, a).isValid());
    QVERIFY(!model.index(-1, 0, a).isValid());
}

void DirTreeModelTest::answersTheOtherQuestions()
{
    const QString top = temp.filePath(QStringLiteral("plain"));
    QVERIFY(makeFolder(top + QStringLiteral("/sub")));
    // The separator is added on purpose; top itself has none.
    const DirTreeModel model({QFileInfo(top + QLatin1Char('/'))});
    const QModelIndex drive = model.index(0, 0);
    const QModelIndex sub = model.index(0, 0, drive);

    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.columnCount(sub), 1);
    // A drive given with its final separator shows without it.
    QCOMPARE(model.data(drive).toString(), top);
    QCOMPARE(model.data(sub).toString(), QStringLiteral("sub"));
    // The type is compared and not the icon, whose look depends on the platform.
    QCOMPARE(model.data(sub, Qt::DecorationRole).metaType(), QMetaType::fromType<QIcon>());
    QVERIFY(!model.data(sub, Qt::ToolTipRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    // An exact comparison: a flag for editing, dragging or checking would fail it too.
    QCOMPARE(model.flags(sub), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(model.filePath(QModelIndex()), QString());
}

QTEST_MAIN(DirTreeModelTest)
#include "tst_dirtreemodel.moc"
