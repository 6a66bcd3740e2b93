// What the two installation pages share: running a child program while the event loop goes
// on, stopping it for good, and writing the user's country and language into a
// configuration file.
#pragma once

#include "pagelook.h"

#include <QLabel>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class InstallSteps
{
public:
    // A process object without a parent whose child writes to Orvisto's own output and
    // reads nothing: a child that waited for input would never end.
    static std::unique_ptr<QProcess> makeProcess();

    // Starts program with arguments, each handed over as it is (no command string is split
    // again), and waits without a time limit until the child runs. False when it did not start.
    static bool start(QProcess &process, const QString &program, const QStringList &arguments = {});

    // How long a child asked to end gets before it is killed: Brevanta puts back the files it
    // replaced before it ends, which a kill would cut short.
    static constexpr int StopGraceMs = 30000;

    // Ends a child that still runs and reaps it, so that none outlives the wizard: it is asked
    // to end (SIGTERM) and killed only when it has not ended within graceMs. Its end reaches
    // no slot: the page is being left.
    static void stop(QProcess *process, int graceMs = StopGraceMs);

    static bool succeeded(int exitCode, QProcess::ExitStatus exitStatus)
    {
        return exitStatus == QProcess::NormalExit && exitCode == 0;
    }

    // With two or more languages installed, sets the current language's country (its first
    // two letters) at countryPath and its language (its last three) at languagePath of the
    // configuration file, and saves it only when both were set. Every failure is silent.
    static void storeLanguage(const QString &configFilePath, const QString &countryPath,
                              const QString &languagePath);

    // The look of the two installation forms, which hold the same widgets: the page's own
    // background picture, the header logo, and rows and widgets mirrored for right to left.
    template <typename Form>
    static void decorate(QWidget *page, Form &form, const QString &picture)
    {
        PageLook::setPageBackground(page, QStringLiteral(".QFrame { background-image: url(:/images/%1.png); }").arg(picture));
        PageLook::mirrorPlacement(form.verticalLayoutWidget);
        PageLook::mirror(form.headerLayout);
        PageLook::mirror(form.hintLayout);
        PageLook::mirror(form.progressLayout);
        PageLook::mirror(form.titleLabel);
        PageLook::mirror(form.hintLabel);
        PageLook::mirror(form.progressBar);
        PageLook::showLogo(form.logoLabel);
        form.hintLabel->clear();
    }

    InstallSteps() = delete;
};
