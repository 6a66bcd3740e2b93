// The skinned folder dialog: its form and skin, OK and Cancel, the chosen folder, dragging.
#include "wizardtestsupport.h"

#include "dirtreemodel.h"
#include "zfiledialog.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace WizardTest;

namespace {

// Looks the tree up by the object name the form gives it. findChild returns null unless type and
// name both match, so the tests below depend on that name.
QTreeView *treeOf(ZFileDialog &dialog)
{
    return dialog.findChild<QTreeView *>(QStringLiteral("dirTreeView"));
}

QPushButton *buttonOf(ZFileDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// QTest finds its work in the private slots. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row, and init() comes before each of those runs.
class ZFileDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void isFramelessWithItsForm();
    void isSkinnedFromTheButtonPicture();
    void opensCollapsedAtTheDrives();
    void opensAtTheGivenFolder_data();
    void opensAtTheGivenFolder();
    void okAcceptsAndCancelRejects_data();
    void okAcceptsAndCancelRejects();
    void selectedPathIsTheCurrentFolder();
    void draggingTheBackgroundMovesTheDialog_data();
    void draggingTheBackgroundMovesTheDialog();
    void draggingFarKeepsPartOnTheScreen_data();
    void draggingFarKeepsPartOnTheScreen();
    void opensCentredOverTheActiveWindow();
};

// A failed check here makes QTest skip the test function that was about to run, so no text is
// compared without the language set up.
void ZFileDialogTest::init()
{
    failOnUnexpectedWarnings();
    QVERIFY(useCurrentLanguage());
}

void ZFileDialogTest::isFramelessWithItsForm()
{
    ZFileDialog dialog;
    QVERIFY(dialog.isWindow());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The skin's selector QWidget#ZFileDialog matches on this object name, so a changed name would
    // lose the background picture.
    QCOMPARE(dialog.objectName(), QStringLiteral("ZFileDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup Wizard"));
    QCOMPARE(dialog.size(), QSize(328, 378));
    auto *hint = dialog.findChild<QLabel *>(QStringLiteral("hintLabel"));
    QCOMPARE(hint->text(), QStringLiteral("Select a folder from the list below and click OK to continue"));
    QCOMPARE(hint->styleSheet(), QStringLiteral("color: white"));
    QVERIFY(hint->wordWrap());
    QVERIFY(hint->font().bold());
    QCOMPARE(buttonOf(dialog, "okBtn")->text(), QStringLiteral("OK"));
    QCOMPARE(buttonOf(dialog, "cancelBtn")->text(), QStringLiteral("Cancel"));

    // Every button's caption is its accessible name.
    dialog.show();
    for (const char *name : {"okBtn", "cancelBtn"}) {
        QPushButton *button = buttonOf(dialog, name);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), button->text());
    }

    // A parent does not turn the dialog into a child widget.
    QWidget owner;
    // Declared after its parent on the stack, so it is destroyed first and has left the parent's
    // child list before the parent deletes its remaining children.
    ZFileDialog child(&owner);
    QVERIFY(child.isWindow());
}

void ZFileDialogTest::isSkinnedFromTheButtonPicture()
{
    const QPixmap picture(QStringLiteral(":/images/nordlgbtnbg.png"));
    QVERIFY(!picture.isNull());
    ZFileDialog dialog;
    // The sheet is compared as one exact string. Its %1 and %2 take the size of the normal button
    // picture, so a picture of another size changes the expectation with it, while a changed rule
    // must be changed here too.
    QCOMPARE(dialog.styleSheet(),
             QStringLiteral("QWidget#ZFileDialog{background-image: url(\":/images/filedlgbg.png\");}"
                            "QPushButton{background-image: url(\":/images/nordlgbtnbg.png\");border: none;width: %1;"
                            "height: %2;font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
                            "QPushButton:hover{background-image: url(\":/images/hldlgbtnbg.png\");}"
                            "QPushButton:pressed{background-image: url(\":/images/prdlgbtnbg.png\");}")
                 .arg(picture.width())
                 .arg(picture.height()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(buttonOf(dialog, "okBtn")->size(), picture.size());
    QCOMPARE(buttonOf(dialog, "cancelBtn")->size(), picture.size());
    // Both buttons and the tree lie inside the dialog.
    for (QWidget *part : {static_cast<QWidget *>(buttonOf(dialog, "okBtn")),
                          static_cast<QWidget *>(buttonOf(dialog, "cancelBtn")),
                          static_cast<QWidget *>(treeOf(dialog))}) {
        // mapTo turns the part's own origin into dialog coordinates. This also holds when the part
        // sits in a nested container, where pos() would be relative to that container.
        const QRect place(part->mapTo(&dialog, QPoint(0, 0)), part->size());
        QVERIFY2(dialog.rect().contains(place), qPrintable(part->objectName()));
    }
}

void ZFileDialogTest::opensCollapsedAtTheDrives()
{
    ZFileDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeView *tree = treeOf(dialog);
    QVERIFY(tree->isHeaderHidden());
    auto *model = qobject_cast<DirTreeModel *>(tree->model());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), QDir::drives().size());
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("/"));
    QVERIFY(!tree->isExpanded(model->index(0, 0)));
    // Nothing is selected, yet selectedPath() still answers "/" in this state, as
    // selectedPathIsTheCurrentFolder() checks.
    QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
}

void ZFileDialogTest::opensAtTheGivenFolder_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("existing folder") << "programs/Tools" << "programs/Tools";
    // Zandrel and More are never created, so openAt() has to climb two levels to the deepest
    // folder that exists, which is Tools.
    QTest::newRow("not made yet") << "programs/Tools/Zandrel/More" << "programs/Tools";
}

void ZFileDialogTest::opensAtTheGivenFolder()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("programs/Tools/Inner")));
    // The temporary folder may be reached through a symbolic link. The model's paths are compared
    // as text, so the expected ones start from the resolved path.
    const QString root = QFileInfo(temp.path()).canonicalFilePath();

    ZFileDialog dialog;
    dialog.openAt(root + QLatin1Char('/') + given);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeView *tree = treeOf(dialog);
    auto *model = qobject_cast<DirTreeModel *>(tree->model());
    // The first view: the folder is the current item, every folder above it is open, and OK
    // would take it.
    const QModelIndex current = tree->currentIndex();
    QCOMPARE(model->filePath(current), root + QLatin1Char('/') + shown);
    // parent() of a top-level row is an invalid index, which ends the climb at the drive.
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent())
        QVERIFY2(tree->isExpanded(above), qPrintable(model->filePath(above)));
    QVERIFY(tree->isExpanded(model->index(0, 0)));
    // visualRect() uses viewport coordinates and is empty for a row under a collapsed parent.
    // Intersecting is enough: the row may be partly scrolled out.
    QVERIFY(tree->visualRect(current).intersects(tree->viewport()->rect()));
    QCOMPARE(dialog.selectedPath(), root + QLatin1Char('/') + shown);
}

void ZFileDialogTest::okAcceptsAndCancelRejects_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "okBtn" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "cancelBtn" << int(QDialog::Rejected);
}

void ZFileDialogTest::okAcceptsAndCancelRejects()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ZFileDialog dialog;
    bool clicked = false;
    // exec() blocks in its own event loop, so the click is queued beforehand; the zero timer fires
    // once that loop runs and the dialog is up.
    QTimer::singleShot(0, &dialog, [&]() {
        if (!dialog.isVisible() || !dialog.isModal())
            return;
        clicked = true;
        buttonOf(dialog, button.toLatin1().constData())->click();
    });
    QCOMPARE(dialog.exec(), result);
    // Rejected is also the result of closing the dialog in other ways, so the flag ties the result
    // to the button's click.
    QVERIFY(clicked);
}

void ZFileDialogTest::selectedPathIsTheCurrentFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("Some Apps"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));

    ZFileDialog dialog;
    dialog.show();
    QTreeView *tree = treeOf(dialog);
    // Nothing chosen: the top of the one drive.
    QCOMPARE(dialog.selectedPath(), QStringLiteral("/"));

    const QModelIndex index = folderIndex(*tree->model(), folder);
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
    QCOMPARE(dialog.selectedPath(), QFileInfo(folder).canonicalFilePath());

    tree->setCurrentIndex(tree->model()->index(0, 0));
    QCOMPARE(dialog.selectedPath(), QStringLiteral("/"));
}

void ZFileDialogTest::draggingTheBackgroundMovesTheDialog_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void ZFileDialogTest::draggingTheBackgroundMovesTheDialog()
{
    QFETCH(Qt::MouseButton, button);
    ZFileDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    // The press has to land on bare background, here in the bottom left corner of the 328 by 378
    // dialog.
    const QPoint inside(5, 370);

    sendMouseEvent(dialog, QEvent::MouseButtonPress, dialog.mapToGlobal(inside), button, button);
    // Computed before the move, because mapToGlobal() follows the dialog: once it has moved by
    // (40, 25), the same call would give a point that much further on.
    const QPoint target = dialog.mapToGlobal(inside) + QPoint(40, 25);
    sendMouseEvent(dialog, QEvent::MouseMove, target, Qt::NoButton, button);
    QCOMPARE(dialog.pos(), start + QPoint(40, 25));

    sendMouseEvent(dialog, QEvent::MouseButtonRelease, target, button, Qt::NoButton);
    const QPoint afterRelease = dialog.pos();
    // The pointer goes on without a button held. A drag state that survived the release would
    // shift the dialog by another (30, 30).
    sendMouseEvent(dialog, QEvent::MouseMove, target + QPoint(30, 30), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.pos(), afterRelease);
}

void ZFileDialogTest::draggingFarKeepsPartOnTheScreen_data()
{
    addFarDragRows();
}

void ZFileDialogTest::draggingFarKeepsPartOnTheScreen()
{
    QFETCH(QPoint, delta);
    ZFileDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect kept = dragFarAndKeep(dialog, QPoint(5, 370), delta);
    // Exactly the part that may be grabbed again: not a sliver, nor the whole window kept back.
    QCOMPARE(kept.size(), keptAfterFarDrag(delta, dialog.frameGeometry().size()));
}

void ZFileDialogTest::opensCentredOverTheActiveWindow()
{
    // The install path page opens the dialog without a parent; it still belongs over the
    // wizard, the window the user works in.
    QWidget wizardWindow;
    wizardWindow.setGeometry(10, 20, 720, 500);
    wizardWindow.show();
    wizardWindow.activateWindow();
    // Activation is asynchronous, so the test waits for it. The dialog has no parent to centre on
    // and needs a window that is really active by the time it is shown.
    QVERIFY(QTest::qWaitForWindowActive(&wizardWindow));
    ZFileDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset = dialog.frameGeometry().center() - wizardWindow.frameGeometry().center();
    // Centres are whole pixels, so odd and even sizes can put them one apart in each direction;
    // the sum of both, 2, is still accepted.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// Q_OBJECT stands in a source file here, so the moc output is included after the class rather than
// compiled by itself.
QTEST_MAIN(ZFileDialogTest)
#include "tst_zfiledialog.moc"
