// Where a person finds what went wrong: Orvisto's own log file in the user's cache folder, and
// Brevanta's log in the temporary folder. The failure pages name them under their text.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QLabel;

class WizardLog
{
    Q_DECLARE_TR_FUNCTIONS(WizardLog)

public:
    enum class Logs {
        WizardOnly,
        WizardAndInstaller, // the product installation, which Brevanta carries out
    };

    // Orvisto's log: "Zandrel/Orvisto.log" in the user's cache folder ($XDG_CACHE_HOME, else
    // ~/.cache).
    static QString path();
    // Brevanta's log, "__mvlog.txt" in the temporary folder both programs share.
    static QString installerLogPath();

    // Makes Orvisto's log file and copies every message of the run into it, besides standard
    // error: a wizard started from a file manager has no terminal that would show them.
    static bool start();

    // Shows, under a failure text, the log files of logs that exist, one path a line; hides
    // the label when there is none.
    static void showIn(QLabel *label, Logs logs);

    WizardLog() = delete;
};
