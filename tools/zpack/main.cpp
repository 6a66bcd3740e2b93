// zpack: builds a product package from a folder, lists one, and verifies one.
//
//   zpack build --source DIR --target-folder '$install'|'$temp' --version-name NAME
//               --version-number DIGITS --config-file RELPATH [--auto-exec FILE]
//               [--auto-exec-args ARGS] [--level 0-9] --output FILE [--append-to PROGRAM]
//   zpack list FILE
//   zpack verify FILE
//
// Exit codes: 0 success, 1 failure (one line on stderr), 2 bad arguments (usage on stderr).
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
