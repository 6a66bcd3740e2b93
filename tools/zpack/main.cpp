// zpack: builds a product package from a folder, lists one, and verifies one.
//
//   zpack build --source DIR --target-folder '$install'|'$temp' --version-name NAME
//               --version-number DIGITS --config-file RELPATH [--auto-exec FILE]
//               [--auto-exec-args ARGS] [--level 0-9] [--threads N] [--quiet] --output FILE
//               [--append-to PROGRAM]
//   zpack list FILE
//   zpack verify FILE
//   zpack help [COMMAND], zpack --help, zpack --version
//
// Exit codes: 0 success, 1 failure (one line per cause on stderr), 2 bad arguments (usage on
// stderr). Help and version go to stdout with 0.
#include "packagetool.h"

#include <QString>
#include <QStringList>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return PackageTool::run(arguments);
}
