/*
 * Picks the command from the first word and carries out list, verify and help itself, while build
 * is passed on to BuildCommand. Both list and verify load the whole file into memory, cut it at
 * the package marker, uncompress the payload into a temporary file and parse the tree from there.
 * The steps share a LoadedPackage, which loadPackage must fill before checkPayload, readTree or
 * printHeader use it. Each step returns false with a message, and the command turns that into the
 * exit code.
 */
#include "packagetool.h"

#include "buildcommand.h"
#include "commandline.h"
#include "compresshelper.h"
#include "filechecksumhelper.h"
#include "ntreeutil.h"
#include "packageinfo.h"
#include "packagestream.h"
#include "packagewriter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#include <utility>
#include <vector>

namespace {

// The library reports failures as warnings meant for an installer's log; zpack says in its
// own words what failed, so they are not shown.
void dropLibraryMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

bool readWholeFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    // readAll returns what it got without reporting an error, so a short read shows only in the
    // size.
    if (bytes.size() != file.size()) {
        error = QStringLiteral("cannot read %1 whole").arg(path);
        return false;
    }
    return true;
}

// A package file read whole, and where its header starts (the first marker).
struct LoadedPackage
{
    // After loadPackage these bytes start at the marker; whatever stood before it has been
    // removed.
    QByteArray bytes;
    // The marker's place in the file as it is on disk: 0 for a bare package, 1000 for one that
    // follows a program of 1000 bytes.
    qsizetype headerOffset = -1;
    // Counted from the marker, so it is also the index in bytes where the payload begins.
    qint64 headerSize = 0;
    PackageInfo info;
};

// Its messages already name the file, unlike those of checkPayload and readTree, to which the
// commands add the path.
bool loadPackage(const QString &path, LoadedPackage &package, QString &error)
{
    if (!readWholeFile(path, package.bytes, error))
        return false;
    package.headerOffset = package.bytes.indexOf(package_marker());
    if (package.headerOffset < 0) {
        error = QStringLiteral("%1 holds no package marker").arg(path);
        return false;
    }
    package.bytes.remove(0, package.headerOffset);
    QDataStream in(package.bytes);
    read_package_info(in, package.info);
    // QDataStream does not throw; a read past the end sets the status, which then stays set. One
    // check after the whole header therefore covers its fields.
    if (in.status() != QDataStream::Ok) {
        error = QStringLiteral("%1: the package header is cut off or damaged").arg(path);
        return false;
    }
    package.headerSize = in.device()->pos();
    return true;
}

// The payload's bytes as the readers see them, checked against the header's checksum.
bool checkPayload(const LoadedPackage &package, QString &error)
{
    const qint64 follow = package.bytes.size() - package.headerSize;
    const qint64 announced = package.info.dataLength;
    // Bytes after the payload are allowed. With 500 announced, 480 following is refused and 520 is
    // accepted, and the sum then covers the first 500. The length is signed, so a negative one is
    // refused before it is used as a count.
    if (announced < 0 || announced > follow) {
        error = QStringLiteral("the payload is cut off: the header announces %1 bytes, %2 follow")
                    .arg(announced)
                    .arg(follow);
        return false;
    }
    // A new stream starts at the marker again, so the header has to be skipped before the payload
    // is read.
    QDataStream in(package.bytes);
    in.skipRawData(int(package.headerSize));
    quint64 sum = 0;
    if (!FileCheckSumHelper::countCheckSum(in, announced, sum)) {
        error = QStringLiteral("the payload cannot be read");
        return false;
    }
    if (sum != package.info.checkSum) {
        error = QStringLiteral("checksum mismatch: the header says %1, the payload sums to %2")
                    .arg(package.info.checkSum)
                    .arg(sum);
        return false;
    }
    return true;
}

// Uncompresses the payload into a temporary file, whatever its size, and parses the tree;
// the tree stream is left at the contents.
bool readTree(const LoadedPackage &package, QTemporaryFile &treeFile, std::unique_ptr<NTreeNode> &root,
              QString &error)
{
    // The caller owns the file, and QTemporaryFile deletes it when the caller's object goes away,
    // on the failure paths too.
    treeFile.setFileTemplate(QDir::tempPath() + QStringLiteral("/zpack-tree.XXXXXX"));
    if (!treeFile.open()) {
        error = QStringLiteral("cannot make a temporary file in %1: %2").arg(QDir::tempPath(), treeFile.errorString());
        return false;
    }
    QDataStream in(package.bytes);
    in.skipRawData(int(package.headerSize));
    QDataStream out(&treeFile);
    if (!CompressHelper::uncompress(out, in, package.info.dataLength)) {
        // A failed uncompress can come from either side. An error on the temporary file points to
        // the disk, for example a full one; without one the payload is to blame.
        error = treeFile.error() != QFileDevice::NoError
            ? QStringLiteral("cannot write %1: %2").arg(treeFile.fileName(), treeFile.errorString())
            : QStringLiteral("the payload does not uncompress: it is cut off or damaged");
        return false;
    }
    treeFile.flush();
    // Writing left the position at the end, and the tree is read back through the same file
    // object.
    treeFile.seek(0);
    QDataStream treeIn(&treeFile);
    root = NTreeUtil::build_tree(treeIn);
    if (!root) {
        error = QStringLiteral("the file tree does not parse: a name would leave the target folder, or "
                               "folders nest too deep");
        return false;
    }
    // build_tree has consumed the records, so what is left in the stream is the files' contents.
    const qint64 contentBytes = PackageStream::bytes_left(treeIn);
    qint64 announced = 0;
    // An explicit stack instead of recursion: siblings form a chain through next, and a folder
    // with very many entries would otherwise need as many nested calls. The order of visits does
    // not matter for a sum.
    std::vector<const NTreeNode *> pending{root.get()};
    while (!pending.empty()) {
        const NTreeNode *node = pending.back();
        pending.pop_back();
        // Folders add nothing, and a negative size counts as 0 so that it cannot cancel out
        // another file's bytes. Files of 10 and 5 bytes announce 15.
        if (!node->isDir)
            announced += qMax<qint64>(0, node->fileSize);
        if (node->next)
            pending.push_back(node->next.get());
        if (node->firstChild)
            pending.push_back(node->firstChild.get());
    }
    // Must match exactly: surplus content is refused as well as missing content.
    if (announced != contentBytes) {
        error = QStringLiteral("the file tree announces %1 content bytes, %2 follow")
                    .arg(announced)
                    .arg(contentBytes);
        return false;
    }
    return true;
}

// Text from the package passes through here before it is printed, so that a line break in a name
// cannot look like another line of the listing.
QString shown(const QString &text)
{
    return PackageWriter::printable(text.toUtf8());
}

void printHeader(QTextStream &out, const LoadedPackage &package)
{
    const PackageInfo &info = package.info;
    out << "headerOffset: " << package.headerOffset << '\n'
        << "targetFolder: " << shown(info.targetFolder) << '\n'
        << "versionName: " << shown(info.versionName) << '\n'
        << "versionNumber: " << shown(info.versionNumber) << '\n'
        << "configFile: " << shown(info.configFile) << '\n'
        << "autoExecFile: " << shown(info.autoExecFile) << '\n'
        << "autoExecArgs: " << shown(info.autoExecArgs) << '\n'
        << "dataLength: " << info.dataLength << '\n'
        << "checkSum: " << info.checkSum << '\n';
}

// One line per node: type, size, last write time (UTC) and the path below the target folder.
void printTree(QTextStream &out, const NTreeNode *root)
{
    out << "tree:\n";
    // Each entry pairs a node with the printed path of the folder that holds it, which is empty or
    // ends in '/'. Names are escaped before they join the path.
    std::vector<std::pair<const NTreeNode *, QString>> pending{{root, QString()}};
    while (!pending.empty()) {
        // Copied rather than referenced, because pop_back destroys the entry on the next line.
        const auto [node, folder] = pending.back();
        pending.pop_back();
        const bool isRoot = node == root;
        // A root folder stands for the target folder itself and prints as "./"; a root that is a
        // file prints its own name.
        const QString path = isRoot && node->isDir ? QStringLiteral(".") : folder + shown(node->name);
        // A field width set on a QTextStream applies to everything that follows, so it goes back
        // to 0 after the size.
        out << (node->isDir ? "d " : "f ") << qSetFieldWidth(12) << (node->isDir ? 0 : node->fileSize)
            << qSetFieldWidth(0) << ' ' << node->modifiedTime.toString(Qt::ISODate) << ' '
            << path << (node->isDir ? "/" : "") << '\n';
        // The sibling is pushed first so that the child is on top and comes out next. A folder's
        // contents thus follow it directly: "a/", "a/x", then "b".
        if (node->next)
            pending.emplace_back(node->next.get(), folder);
        // The root's name is left out of the paths below it: a file "x" in the folder "docs" under
        // the root prints as "docs/x".
        if (node->firstChild)
            pending.emplace_back(node->firstChild.get(),
                                 isRoot || !node->isDir ? folder : folder + shown(node->name) + '/');
    }
}

bool takeFileArgument(const QStringList &arguments, QString &path, QString &problem)
{
    // A file whose name begins with "--" can still be given as "./--name".
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--"))) {
        problem = QStringLiteral("expected exactly one package file");
        return false;
    }
    path = arguments.first();
    return true;
}

// Does not compare the checksum; that is left to verify. The header is printed before the tree is
// read, so it is shown even when the payload is damaged.
int list(const QStringList &arguments)
{
    QString path;
    QString problem;
    if (!takeFileArgument(arguments, path, problem))
        return CommandLine::badArguments(problem, QStringLiteral("list"));
    LoadedPackage package;
    if (!loadPackage(path, package, problem))
        return CommandLine::failure(problem);
    QTextStream out(stdout);
    printHeader(out, package);
    QTemporaryFile treeFile;
    std::unique_ptr<NTreeNode> root;
    if (!readTree(package, treeFile, root, problem)) {
        // failure writes to stderr at once, so the buffered header is sent out first to keep the
        // two in order.
        out.flush();
        return CommandLine::failure(QStringLiteral("%1: %2").arg(path, problem));
    }
    printTree(out, root.get());
    return PackageTool::Success;
}

int verify(const QStringList &arguments)
{
    QString path;
    QString problem;
    if (!takeFileArgument(arguments, path, problem))
        return CommandLine::badArguments(problem, QStringLiteral("verify"));
    LoadedPackage package;
    QTemporaryFile treeFile;
    std::unique_ptr<NTreeNode> root;
    if (!loadPackage(path, package, problem))
        return CommandLine::failure(problem);
    // The checksum comes first: it needs only the bytes in memory, and a mismatch ends the command
    // before a temporary file is made.
    if (!checkPayload(package, problem) || !readTree(package, treeFile, root, problem))
        return CommandLine::failure(QStringLiteral("%1: %2").arg(path, problem));
    QTextStream(stdout) << "zpack: " << path << ": package is sound\n";
    return PackageTool::Success;
}

bool isCommand(const QString &word)
{
    return word == QLatin1String("build") || word == QLatin1String("list") || word == QLatin1String("verify");
}

int help(const QString &command)
{
    QTextStream(stdout) << CommandLine::usage(command);
    return PackageTool::Success;
}

} // namespace

int PackageTool::run(const QStringList &arguments)
{
    // The handler holds for the whole process, so a qWarning added to zpack itself would vanish
    // too. Messages for the user have to go through CommandLine or a text stream.
    qInstallMessageHandler(dropLibraryMessages);
    if (arguments.isEmpty())
        return CommandLine::badArguments(QStringLiteral("no command"));
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--version")) {
        QTextStream(stdout) << "zpack " << ZPACK_VERSION << '\n';
        return Success;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h"))
        return help(QString());
    if (command == QLatin1String("help")) {
        if (rest.size() > 1 || (rest.size() == 1 && !isCommand(rest.first())))
            return CommandLine::badArguments(QStringLiteral("help takes one command: build, list or verify"));
        // value(0) gives an empty string when no command was named, which selects the general
        // usage.
        return help(rest.value(0));
    }
    if (!isCommand(command))
        return CommandLine::badArguments(QStringLiteral("unknown command %1").arg(command));
    // Tested before any option is parsed, so "zpack build --help" works without the required
    // options.
    if (CommandLine::asksForHelp(rest))
        return help(command);
    if (command == QLatin1String("build"))
        return BuildCommand::run(rest);
    if (command == QLatin1String("list"))
        return list(rest);
    // isCommand let only three words through and two are handled above, so this one is "verify". A
    // command added to isCommand needs its own branch before this line.
    return verify(rest);
}
