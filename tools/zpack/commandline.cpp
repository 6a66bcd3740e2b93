/*
 * Turns a command's words into a map of options, and ends a command with a message on stderr and
 * an exit code. A command hands its words to parse with the options it knows; when that fails, the
 * problem text goes on to badArguments, which prints it with the head of the same text that usage
 * returns for help. Failures after the arguments were accepted go through failure instead, and
 * warn returns no code, so the command carries on. The functions share no state beyond the
 * constant usage texts.
 */
#include "commandline.h"

#include "packagetool.h"

#include <QTextStream>

namespace {

// The layout matters to badArguments, which prints lines up to the first one that starts with
// neither "usage:" nor a blank. Command lines therefore stay indented, and the explanation begins
// at the left margin, here with "Options take".
const char CommandsUsage[] =
    "usage:\n"
    "  zpack build --source DIR --target-folder '$install'|'$temp' --version-name NAME\n"
    "              --version-number NUMBER --config-file RELPATH [--auto-exec FILE]\n"
    "              [--auto-exec-args ARGS] [--level 0-9] [--threads N] [--quiet]\n"
    "              --output FILE [--append-to PROGRAM]\n"
    "  zpack list FILE\n"
    "  zpack verify FILE\n"
    "  zpack help [COMMAND]      (also --help, -h, and COMMAND --help)\n"
    "  zpack --version\n"
    "Options take their value as the next word or after '=' (--level=9); a value that is\n"
    "an option's name goes after '='. Quote '$install' and '$temp' in single quotes.\n"
    "Exit codes: 0 success, 1 failure, 2 bad arguments.\n";

// The synopsis ends at "Packs the folder". The option descriptions are indented too, but they come
// after that line and so stay out of an error message.
const char BuildUsage[] =
    "usage: zpack build --source DIR --target-folder '$install'|'$temp' --version-name NAME\n"
    "                   --version-number NUMBER --config-file RELPATH [--auto-exec FILE]\n"
    "                   [--auto-exec-args ARGS] [--level 0-9] [--threads N] [--quiet]\n"
    "                   --output FILE [--append-to PROGRAM]\n"
    "Packs the folder DIR: its entries land directly in the target folder. Every entry goes\n"
    "into the package or is named in an error; symbolic links, special files, unreadable\n"
    "entries and names that are not valid UTF-8 or hold \"\\\" or a line break are refused.\n"
    "The serialized tree (records and contents) holds at most 4294967295 bytes (4 GiB - 1).\n"
    "  --target-folder   '$install': into the Download Manager's folder, after the version\n"
    "                    check; '$temp': into a fresh temporary folder, which needs --auto-exec\n"
    "  --version-name    the product's version name (not empty for '$install')\n"
    "  --version-number  decimal digits, 0 to 4294967295: installers compare it as an\n"
    "                    unsigned 32-bit number\n"
    "  --config-file     the product configuration holding the installed version, relative\n"
    "                    to the Download Manager's folder (not absolute, no \"..\"); a warning\n"
    "                    when a '$install' package holds no such file\n"
    "  --auto-exec       a file of the package, run after extraction; it runs in Brevanta's\n"
    "                    own folder (not the target folder)\n"
    "  --auto-exec-args  arguments added after the file's quoted path\n"
    "  --level           zlib level 0-9 (default 6)\n"
    "  --threads         compression threads (default: every core)\n"
    "  --quiet           no progress display (shown on a terminal for 64 MiB or more)\n"
    "  --output          the package file; its folder must exist and lie outside DIR\n"
    "  --append-to       FILE gets PROGRAM's bytes, then the package\n";

const char ListUsage[] =
    "usage: zpack list FILE\n"
    "Prints the header fields, then the tree: type, size, last-write time (UTC) and path.\n"
    "Control characters in names are escaped (\\n, \\t, \\uXXXX; \\ as \\\\).\n";

const char VerifyUsage[] =
    "usage: zpack verify FILE\n"
    "Checks the checksum, that the payload uncompresses, and that the tree parses and\n"
    "announces exactly the content bytes that follow.\n";

// The option a word names, "--level" for "--level" and "--level=9"; empty for any other word.
QString optionNamed(const QString &word, const QStringList &valued, const QStringList &flags)
{
    // Cuts at the first '=', and a word without one comes back whole. "--level=9" gives "--level",
    // while "--fast" is returned as empty when neither list holds it, so it can still serve as a
    // value.
    const QString name = word.section(QLatin1Char('='), 0, 0);
    return name.startsWith(QLatin1String("--")) && (valued.contains(name) || flags.contains(name)) ? name
                                                                                                   : QString();
}

} // namespace

// Walks the words once, with i on the word being read. It stops at the first problem, and options
// then still holds what was accepted before it, so a caller should use the map only after true.
bool CommandLine::parse(const QStringList &arguments, const QStringList &valued, const QStringList &flags,
                        QMap<QString, QString> &options, QString &problem, QString *valueless)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasValue = false;
        // Only the first '=' separates name and value: "--auto-exec-args=--mode=fast" gives the
        // value "--mode=fast". Words without the leading "--" are not split, so an '=' in them
        // stays in the error text.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
            // Kept apart from the value, because "--output=" has a value that is empty. It is
            // accepted here, and judging an empty value is left to the caller.
            hasValue = true;
        }
        if (flags.contains(name)) {
            // "--quiet=" is refused just like "--quiet=1", since the '=' alone counts as giving a
            // value.
            if (hasValue) {
                problem = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
        } else if (valued.contains(name)) {
            if (!hasValue) {
                // A shell drops an unquoted variable that is empty or unset, and the option
                // then meets the next option instead of its value.
                const QString next = i + 1 < arguments.size() ? optionNamed(arguments.at(i + 1), valued, flags)
                                                              : QString();
                // An empty next means either that no word is left or that the word is not an
                // option, so the end of the list is tested separately. "--version-name --level 9"
                // fails here and names --level; "--auto-exec-args --fast" passes when --fast is
                // not an option of the command.
                if (i + 1 >= arguments.size() || !next.isEmpty()) {
                    problem = next.isEmpty()
                        ? QStringLiteral("%1 needs a value").arg(name)
                        : QStringLiteral("%1 needs a value, and the next word is the option %2 (a value "
                                         "that is an option's name goes after '=': %1=VALUE)")
                              .arg(name, next);
                    if (valueless)
                        *valueless = name;
                    return false;
                }
                // Moving i past the value keeps the loop from reading it again as an option or a
                // stray word.
                value = arguments.at(++i);
            }
        } else {
            problem = name.startsWith(QLatin1Char('-'))
                ? QStringLiteral("unknown option %1").arg(name)
                : QStringLiteral("unexpected argument %1 (a value that holds blanks goes in quotes)").arg(name);
            return false;
        }
        // Both spellings end up under the same name, so "--level 3 --level=9" is caught as a
        // repeat. Flags are stored with an empty value, so their presence has to be tested with
        // contains, not by looking at the value.
        if (options.contains(name)) {
            problem = QStringLiteral("%1 given twice").arg(name);
            return false;
        }
        options.insert(name, value);
    }
    return true;
}

bool CommandLine::asksForHelp(const QStringList &arguments)
{
    // Compares whole words: "--auto-exec-args=--help" does not ask for help, but "--help" as a
    // word of its own does, even after an option that takes a value.
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

QString CommandLine::usage(const QString &command)
{
    if (command == QLatin1String("build"))
        return QString::fromUtf8(BuildUsage);
    if (command == QLatin1String("list"))
        return QString::fromUtf8(ListUsage);
    if (command == QLatin1String("verify"))
        return QString::fromUtf8(VerifyUsage);
    // Any other name gets the general text as well, not just the empty one.
    return QString::fromUtf8(CommandsUsage);
}

int CommandLine::badArguments(const QString &problem, const QString &command)
{
    // The synopsis only; the details are a help command away.
    QString synopsis;
    const QStringList lines = usage(command).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("usage:")) && !line.startsWith(QLatin1Char(' ')))
            break;
        synopsis += line + QLatin1Char('\n');
    }
    // An empty command gives "Run 'zpack help' for more", and "list" gives "Run 'zpack help list'
    // for more".
    QTextStream(stderr) << "zpack: " << problem << '\n'
                        << synopsis << "Run 'zpack help" << (command.isEmpty() ? "" : " ") << command
                        << "' for more.\n";
    return PackageTool::BadArguments;
}

int CommandLine::failure(const QString &message)
{
    QTextStream(stderr) << "zpack: " << message << '\n';
    return PackageTool::Failure;
}

void CommandLine::warn(const QString &message)
{
    QTextStream(stderr) << "zpack: warning: " << message << '\n';
}
