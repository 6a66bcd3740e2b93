// zpack's command-line conventions: options, usage texts and the lines that end a command.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CommandLine
{
public:
    // "--name value" and "--name=value" for the options in valued, "--name" alone for those in
    // flags (stored with an empty value). False with a problem for an unknown or repeated
    // option, a missing value, or a word that is no option. A word that is itself one of the
    // options is never taken as the value of the one before it: that one has no value, and
    // its name goes to valueless when given.
    static bool parse(const QStringList &arguments, const QStringList &valued, const QStringList &flags,
                      QMap<QString, QString> &options, QString &problem, QString *valueless = nullptr);

    // True when the arguments ask for help ("--help" or "-h" anywhere).
    static bool asksForHelp(const QStringList &arguments);

    // The usage of one command ("build", "list", "verify"), or of all for an empty command.
    static QString usage(const QString &command = QString());

    // Prints "zpack: problem" and the synopsis on stderr; returns the exit code for bad
    // arguments.
    static int badArguments(const QString &problem, const QString &command = QString());
    // Prints "zpack: message" on stderr; returns the exit code for a failure.
    static int failure(const QString &message);
    // Prints "zpack: warning: message" on stderr.
    static void warn(const QString &message);

    CommandLine() = delete;
};
