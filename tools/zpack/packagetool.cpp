#include "packagetool.h"

#include "compresshelper.h"
#include "filechecksumhelper.h"
#include "ntreeutil.h"
#include "packageinfo.h"
#include "packagestream.h"
#include "packagewriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <utility>
#include <vector>

namespace {

const char UsageText[] =
    "usage:\n"
    "  zpack build --source DIR --target-folder '$install'|'$temp' --version-name NAME\n"
    "              --version-number DIGITS --config-file RELPATH [--auto-exec FILE]\n"
    "              [--auto-exec-args ARGS] [--level 0-9] --output FILE [--append-to PROGRAM]\n"
    "  zpack list FILE\n"
    "  zpack verify FILE\n";

// The library reports failures as warnings; zpack turns the last one into its own line.
QString lastWarning;

void keepLastWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        lastWarning = message;
}

int badArguments(const QString &problem)
{
    QTextStream(stderr) << "zpack: " << problem << '\n' << UsageText;
    return PackageTool::BadArguments;
}

int failure(const QString &message)
{
    QTextStream(stderr) << "zpack: " << message << '\n';
    return PackageTool::Failure;
}

// "--name value" pairs; false with a problem for anything else or a repeated option.
bool parseOptions(const QStringList &arguments, const QStringList &known,
                  QMap<QString, QString> &options, QString &problem)
{
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        if (!known.contains(name)) {
            problem = QStringLiteral("unknown option %1").arg(name);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            problem = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        if (options.contains(name)) {
            problem = QStringLiteral("%1 given twice").arg(name);
            return false;
        }
        options.insert(name, arguments.at(i + 1));
    }
    return true;
}

struct BuildRequest
{
    QString source;
    QString output;
    QString appendTo;
    int level = -1;
    PackageInfo info;
};

bool parseBuild(const QStringList &arguments, BuildRequest &request, QString &problem)
{
    const QStringList required = {"--source", "--target-folder", "--version-name",
                                  "--version-number", "--config-file", "--output"};
    const QStringList optional = {"--auto-exec", "--auto-exec-args", "--level", "--append-to"};
    QMap<QString, QString> options;
    if (!parseOptions(arguments, required + optional, options, problem))
        return false;
    for (const QString &name : required) {
        if (!options.contains(name)) {
            problem = QStringLiteral("missing %1").arg(name);
            return false;
        }
    }
    const QString target = options.value("--target-folder");
    if (target != QLatin1String("$install") && target != QLatin1String("$temp")) {
        problem = QStringLiteral("--target-folder must be '$install' or '$temp'");
        return false;
    }
    const QString number = options.value("--version-number");
    if (!QRegularExpression(QStringLiteral("\\A[0-9]*\\z")).match(number).hasMatch()) {
        problem = QStringLiteral("--version-number must be decimal digits");
        return false;
    }
    if (options.contains("--level")) {
        bool ok = false;
        request.level = options.value("--level").toInt(&ok);
        if (!ok || request.level < 0 || request.level > 9) {
            problem = QStringLiteral("--level must be 0 to 9");
            return false;
        }
    }
    request.source = options.value("--source");
    request.output = options.value("--output");
    request.appendTo = options.value("--append-to");
    request.info.targetFolder = target;
    request.info.versionName = options.value("--version-name");
    request.info.versionNumber = number;
    request.info.configFile = options.value("--config-file");
    request.info.autoExecFile = options.value("--auto-exec");
    request.info.autoExecArgs = options.value("--auto-exec-args");
    return true;
}

bool readWholeFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (bytes.size() != file.size()) {
        error = QStringLiteral("cannot read %1 whole").arg(path);
        return false;
    }
    return true;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                    QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (permissions)
        QFile::setPermissions(path, permissions);
    return true;
}

int build(const QStringList &arguments)
{
    BuildRequest request;
    QString problem;
    if (!parseBuild(arguments, request, problem))
        return badArguments(problem);

    QByteArray tree;
    if (!PackageWriter::serialize_folder(request.source, tree, &problem))
        return failure(QStringLiteral("cannot pack %1: %2").arg(request.source, problem));
    const QByteArray package = PackageWriter::build_package(request.info, tree, request.level);

    QByteArray output;
    QFileDevice::Permissions permissions;
    if (!request.appendTo.isEmpty()) {
        if (!readWholeFile(request.appendTo, output, problem))
            return failure(problem);
        // Readers take the first marker as the header's start; one inside the program
        // would hide the package.
        const qsizetype clash = output.indexOf(package_marker());
        if (clash >= 0)
            return failure(QStringLiteral("%1 already holds the package marker at offset %2; "
                                          "a package appended to it would not be found")
                               .arg(request.appendTo).arg(clash));
        permissions = QFile::permissions(request.appendTo);
    }
    output += package;
    if (!writeWholeFile(request.output, output, permissions, problem))
        return failure(problem);
    QTextStream(stdout) << "zpack: wrote " << request.output << " (" << output.size() << " bytes, "
                        << package.size() << " of them the package)\n";
    return PackageTool::Success;
}

// A package file read whole, and where its header starts (the first marker).
struct LoadedPackage
{
    QByteArray bytes;
    qsizetype headerOffset = -1;
    PackageInfo info;
};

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
    if (in.status() != QDataStream::Ok) {
        error = QStringLiteral("%1: the package header is cut off or damaged").arg(path);
        return false;
    }
    return true;
}

// The payload's bytes as the readers see them, checked against the header's checksum.
bool checkPayload(const LoadedPackage &package, QString &error)
{
    QDataStream in(package.bytes);
    PackageInfo header;
    read_package_info(in, header);
    quint64 sum = 0;
    if (header.dataLength < 0 || !FileCheckSumHelper::countCheckSum(in, header.dataLength, sum)) {
        error = QStringLiteral("the payload is cut off: the header announces %1 bytes, %2 follow")
                    .arg(header.dataLength)
                    .arg(PackageStream::bytes_left(in));
        return false;
    }
    if (sum != header.checkSum) {
        error = QStringLiteral("checksum mismatch: the header says %1, the payload sums to %2")
                    .arg(header.checkSum)
                    .arg(sum);
        return false;
    }
    return true;
}

// Uncompresses the payload and parses the tree; the tree stream is left at the contents.
bool readTree(const LoadedPackage &package, QByteArray &treeBytes, std::unique_ptr<NTreeNode> &root,
              QString &error)
{
    QDataStream in(package.bytes);
    PackageInfo header;
    read_package_info(in, header);
    QBuffer buffer(&treeBytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    if (!CompressHelper::uncompress(out, in, header.dataLength)) {
        error = QStringLiteral("the payload does not uncompress (%1)").arg(lastWarning);
        return false;
    }
    buffer.close();
    QDataStream treeIn(treeBytes);
    root = NTreeUtil::build_tree(treeIn);
    if (!root) {
        error = QStringLiteral("the file tree does not parse (%1)").arg(lastWarning);
        return false;
    }
    const qint64 contentBytes = PackageStream::bytes_left(treeIn);
    qint64 announced = 0;
    std::vector<const NTreeNode *> pending{root.get()};
    while (!pending.empty()) {
        const NTreeNode *node = pending.back();
        pending.pop_back();
        if (!node->isDir)
            announced += qMax<qint64>(0, node->fileSize);
        if (node->next)
            pending.push_back(node->next.get());
        if (node->firstChild)
            pending.push_back(node->firstChild.get());
    }
    if (announced != contentBytes) {
        error = QStringLiteral("the file tree announces %1 content bytes, %2 follow")
                    .arg(announced)
                    .arg(contentBytes);
        return false;
    }
    return true;
}

void printHeader(QTextStream &out, const LoadedPackage &package)
{
    const PackageInfo &info = package.info;
    out << "headerOffset: " << package.headerOffset << '\n'
        << "targetFolder: " << info.targetFolder << '\n'
        << "versionName: " << info.versionName << '\n'
        << "versionNumber: " << info.versionNumber << '\n'
        << "configFile: " << info.configFile << '\n'
        << "autoExecFile: " << info.autoExecFile << '\n'
        << "autoExecArgs: " << info.autoExecArgs << '\n'
        << "dataLength: " << info.dataLength << '\n'
        << "checkSum: " << info.checkSum << '\n';
}

// One line per node: type, size, last write time (UTC) and the path below the target folder.
void printTree(QTextStream &out, const NTreeNode *root)
{
    out << "tree:\n";
    std::vector<std::pair<const NTreeNode *, QString>> pending{{root, QString()}};
    while (!pending.empty()) {
        const auto [node, folder] = pending.back();
        pending.pop_back();
        const bool isRoot = node == root;
        const QString path = isRoot && node->isDir ? QStringLiteral(".") : folder + node->name;
        out << (node->isDir ? "d " : "f ") << qSetFieldWidth(12) << (node->isDir ? 0 : node->fileSize)
            << qSetFieldWidth(0) << ' ' << node->modifiedTime.toString(Qt::ISODate) << ' '
            << path << (node->isDir ? "/" : "") << '\n';
        if (node->next)
            pending.emplace_back(node->next.get(), folder);
        if (node->firstChild)
            pending.emplace_back(node->firstChild.get(),
                                 isRoot || !node->isDir ? folder : folder + node->name + '/');
    }
}

bool takeFileArgument(const QStringList &arguments, QString &path, QString &problem)
{
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--"))) {
        problem = QStringLiteral("expected exactly one package file");
        return false;
    }
    path = arguments.first();
    return true;
}

int list(const QStringList &arguments)
{
    QString path;
    QString problem;
    if (!takeFileArgument(arguments, path, problem))
        return badArguments(problem);
    LoadedPackage package;
    if (!loadPackage(path, package, problem))
        return failure(problem);
    QTextStream out(stdout);
    printHeader(out, package);
    QByteArray treeBytes;
    std::unique_ptr<NTreeNode> root;
    if (!readTree(package, treeBytes, root, problem)) {
        out.flush();
        return failure(QStringLiteral("%1: %2").arg(path, problem));
    }
    printTree(out, root.get());
    return PackageTool::Success;
}

int verify(const QStringList &arguments)
{
    QString path;
    QString problem;
    if (!takeFileArgument(arguments, path, problem))
        return badArguments(problem);
    LoadedPackage package;
    QByteArray treeBytes;
    std::unique_ptr<NTreeNode> root;
    if (!loadPackage(path, package, problem))
        return failure(problem);
    if (!checkPayload(package, problem) || !readTree(package, treeBytes, root, problem))
        return failure(QStringLiteral("%1: %2").arg(path, problem));
    QTextStream(stdout) << "zpack: " << path << ": package is sound\n";
    return PackageTool::Success;
}

} // namespace

int PackageTool::run(const QStringList &arguments)
{
    qInstallMessageHandler(keepLastWarning);
    if (arguments.isEmpty())
        return badArguments(QStringLiteral("no command"));
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("build"))
        return build(rest);
    if (command == QLatin1String("list"))
        return list(rest);
    if (command == QLatin1String("verify"))
        return verify(rest);
    return badArguments(QStringLiteral("unknown command %1").arg(command));
}
