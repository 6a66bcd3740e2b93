// Helpers shared by the wizard's and the pages' tests.
#pragma once

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "singlelinemsgbox.h"
#include "testfiles.h"
#include "wizardlog.h"
#include "zfiledialog.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace WizardTest {

// How long a test waits for what the code under test does by itself (a child process, a transfer
// from the test server, a queued signal). Generous: on a loaded machine (a build beside ctest -j8)
// what takes milliseconds alone can take seconds, and only a failing test waits this long.
constexpr int EventTimeoutMs = 60000;

// Every warning fails the test, except the notes of the offscreen test platform about what
// it cannot do (window masks, raise). Where a test runs without the language's pictures on
// purpose, the style engine's notes about the missing pictures are expected too.
inline void failOnUnexpectedWarnings(bool picturesMayBeMissing = false)
{
    QTest::failOnWarning(QRegularExpression(picturesMayBeMissing
        ? QStringLiteral("^(?!This plugin does not support |Could not create pixmap from :/images/).*")
        : QStringLiteral("^(?!This plugin does not support ).*")));
}

// Orvisto always has a language when the wizard shows: switches to the current one and
// tells whether it is valid.
inline bool useCurrentLanguage()
{
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    return LanguageContext::currentLanguage().valid;
}

inline QAbstractButton *firstButton(InstallWizard &wizard)
{
    return wizard.button(QWizard::CustomButton1);
}

inline QAbstractButton *secondButton(InstallWizard &wizard)
{
    return wizard.button(QWizard::CustomButton2);
}

// Sends widget a mouse event at the global point, as the window system would: button is the
// one that changed, buttons those held afterwards.
inline void sendMouseEvent(QWidget &widget, QEvent::Type type, const QPoint &global,
                           Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, widget.mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Presses the window's background at inside and drags by delta: the part of the window
// left on its screen afterwards.
inline QRect dragFarAndKeep(QWidget &window, const QPoint &inside, const QPoint &delta)
{
    sendMouseEvent(window, QEvent::MouseButtonPress, window.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton);
    const QPoint target = window.mapToGlobal(inside) + delta;
    sendMouseEvent(window, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    sendMouseEvent(window, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    return window.frameGeometry() & window.screen()->availableGeometry();
}

// What a drag far by delta leaves of a window of size on the screen: 96 pixels of its width
// where it went left or right, 48 of its height where it went up or down, and all of it along
// the other edges: the window follows the pointer as far as it may, no farther, no less far.
inline QSize keptAfterFarDrag(const QPoint &delta, const QSize &size)
{
    return QSize(delta.x() != 0 ? qMin(96, size.width()) : size.width(),
                 delta.y() != 0 ? qMin(48, size.height()) : size.height());
}

// Directions to drag a window far off the screen.
inline void addFarDragRows()
{
    QTest::addColumn<QPoint>("delta");
    QTest::newRow("left") << QPoint(-5000, 0);
    QTest::newRow("right") << QPoint(5000, 0);
    QTest::newRow("up") << QPoint(0, -5000);
    QTest::newRow("down") << QPoint(0, 5000);
    QTest::newRow("down right") << QPoint(5000, 5000);
    QTest::newRow("up left") << QPoint(-5000, -5000);
}

// The question boxes on screen now.
inline QList<SingleLineMsgBox *> openMessageBoxes()
{
    QList<SingleLineMsgBox *> boxes;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *box = qobject_cast<SingleLineMsgBox *>(window); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Clicks Yes or No on the one open question box; false when there is not exactly one.
inline bool answerMessageBox(bool yes)
{
    const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
    if (boxes.size() != 1)
        return false;
    auto *button = boxes.first()->findChild<QPushButton *>(yes ? QStringLiteral("yesBtn") : QStringLiteral("noBtn"));
    if (!button)
        return false;
    button->click();
    return true;
}

// Once the question box's own event loop runs: calls whileOpen, then answers the box.
// *answered tells whether there was exactly one box to answer.
inline void answerWhenOpen(bool yes, bool *answered, std::function<void()> whileOpen = {})
{
    QTimer::singleShot(0, qApp, [yes, answered, whileOpen]() {
        if (whileOpen)
            whileOpen();
        *answered = answerMessageBox(yes);
    });
}

// The folder dialogs on screen now.
inline QList<ZFileDialog *> openFolderDialogs()
{
    QList<ZFileDialog *> dialogs;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<ZFileDialog *>(window); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

// The folder tree's index of an existing folder, found by opening one name after the other
// from the first drive (the root folder), as a user would; invalid when a step is missing.
inline QModelIndex folderIndex(const QAbstractItemModel &model, const QString &folder)
{
    QModelIndex index = model.index(0, 0);
    const QStringList steps = QFileInfo(folder).canonicalFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        const QModelIndexList found = model.match(model.index(0, 0, index), Qt::DisplayRole, step, 1,
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty())
            return QModelIndex();
        index = found.first();
    }
    return index;
}

// Starts Orvisto's own log file as main does, below cacheFolder, which stands in for the user's
// cache folder. Every message of the test from here on lands in it as well.
inline bool startWizardLog(const QString &cacheFolder)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder));
    return WizardLog::start() && WizardLog::path().startsWith(cacheFolder + QLatin1Char('/'));
}

// The log files that the page names under its failure text, in their order; empty when the
// page names none.
inline QStringList namedLogs(QWidget *page)
{
    auto *const label = page->findChild<QLabel *>(QStringLiteral("logLabel"));
    if (!label || label->isHidden())
        return {};
    QStringList lines = label->text().split(QLatin1Char('\n'));
    lines.removeFirst(); // the line that says what the files are
    for (QString &line : lines)
        line.remove(QChar(0x2066)).remove(QChar(0x2069));
    return lines;
}

using TestFiles::writeFile;

} // namespace WizardTest
