/*
 * Turns a source folder into an installer package, alone or appended to a program. Control runs
 * from BuildCommand::run through the argument checks, the folder scan, the checks against the
 * scanned files and the program, and last the writing, so these checks come before the output is
 * opened. A BuildRequest carries the settings through the steps. The checks return false with a
 * text in problem, which run hands to CommandLine, whose result becomes its own. The header goes
 * out twice, because the payload's length and byte sum are known only once it has been written.
 */
#include "buildcommand.h"

#include "commandline.h"
#include "outputfile.h"
#include "packageinfo.h"
#include "packagetool.h"
#include "packagewriter.h"
#include "progressmeter.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Install = QStringLiteral("$install");
const QString Temp = QStringLiteral("$temp");

struct BuildRequest
{
    QString source;
    QString output;
    QString appendTo;
    // -1 lies outside the 0 to 9 that checkSettings() accepts, as 0 threads lies outside 1 to
    // 1024; write_payload() gets these values when the option was not given.
    int level = -1;
    int threads = 0;
    bool quiet = false;
    PackageInfo info;
};

// A path below the target folder: relative, and never stepping out of it with "..".
bool staysInside(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return false;
    // Whole components are compared: "a..b/c" passes, while "a/../b" is refused although it would
    // end up inside. An empty path passes too, so callers that need a name check for that
    // themselves.
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QLatin1String(".."));
}

// The path as the package's entries spell it: no empty or "." components.
QString normalized(const QString &path)
{
    // "./bin//app" becomes "bin/app", and "." becomes empty, which checkPaths() uses to refuse an
    // --auto-exec that names no file.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('/'));
}

bool checkVersionNumber(const QString &number, QString &problem)
{
    // The pattern comes first because toULongLong() also takes a plus sign or surrounding spaces.
    // It ends in \z, since $ would let a final newline through. 4294967296 converts well and fails
    // at the limit; a number beyond 64 bits clears ok.
    bool ok = QRegularExpression(QStringLiteral("\\A[0-9]+\\z")).match(number).hasMatch();
    const qulonglong value = ok ? number.toULongLong(&ok) : 0;
    if (!ok || value > 0xFFFFFFFFull) {
        problem = QStringLiteral("--version-number must be decimal digits from 0 to 4294967295 "
                                 "(installers compare it as an unsigned 32-bit number)");
        return false;
    }
    return true;
}

bool checkPaths(const BuildRequest &request, QString &problem)
{
    const PackageInfo &info = request.info;
    // --auto-exec is optional, so an empty value skips the check. A value such as "." stays inside
    // but names nothing once normalized.
    if (!info.autoExecFile.isEmpty() && (!staysInside(info.autoExecFile) || normalized(info.autoExecFile).isEmpty())) {
        problem = QStringLiteral("--auto-exec must name a file of the package, relative to the target "
                                 "folder and without \"..\": %1").arg(info.autoExecFile);
        return false;
    }
    if (!staysInside(info.configFile)) {
        problem = QStringLiteral("--config-file must be relative to the Download Manager's folder and "
                                 "without \"..\": %1").arg(info.configFile);
        return false;
    }
    return true;
}

// The output's folder must exist, and the output must not be packed by the next build.
bool checkOutput(const BuildRequest &request, QString &problem)
{
    const QFileInfo output(request.output);
    const QFileInfo folder(output.absolutePath());
    if (!folder.isDir()) {
        problem = QStringLiteral("the output folder %1 does not exist").arg(folder.filePath());
        return false;
    }
    if (output.isDir()) {
        problem = QStringLiteral("the output %1 is a folder").arg(request.output);
        return false;
    }
    // canonicalFilePath() is empty for a source that does not exist, and the test below is then
    // skipped. Both sides have their links resolved, so a link to the source folder does not hide
    // that the output lies in it.
    const QString source = QFileInfo(request.source).canonicalFilePath();
    const QString outputFolder = folder.canonicalFilePath();
    // The added slash keeps /data/srcs from counting as part of /data/src. The root folder needs
    // its own case, as "/" plus a slash would match no canonical path.
    if (!source.isEmpty() && (outputFolder == source || outputFolder.startsWith(source + QLatin1Char('/'))
                              || source == QLatin1String("/"))) {
        problem = QStringLiteral("the output %1 lies inside the source folder %2; it would be packed "
                                 "into the next build").arg(request.output, request.source);
        return false;
    }
    return true;
}

// The two target folders begin with "$": a shell replaces them, unquoted or in double quotes,
// by a variable of that name, which is rarely set, so that nothing is left.
QString shellAteTheTargetFolder()
{
    return QStringLiteral("--target-folder has no value: the shell replaces $install and $temp with "
                          "nothing, unquoted or in double quotes; put them in single quotes: "
                          "--target-folder '$install' or --target-folder '$temp'");
}

bool checkSettings(const QMap<QString, QString> &options, BuildRequest &request, QString &problem)
{
    PackageInfo &info = request.info;
    // In double quotes the shell leaves an empty argument, which arrives here. Unquoted, the
    // argument vanishes, and parseBuild() answers that case with the same message.
    if (info.targetFolder.isEmpty()) {
        problem = shellAteTheTargetFolder();
        return false;
    }
    if (info.targetFolder != Install && info.targetFolder != Temp) {
        problem = QStringLiteral("--target-folder must be '$install' or '$temp'");
        return false;
    }
    if (!checkVersionNumber(info.versionNumber, problem))
        return false;
    if (info.targetFolder == Install && (info.versionName.isEmpty() || info.configFile.isEmpty())) {
        problem = QStringLiteral("a '$install' package needs a --version-name and a --config-file");
        return false;
    }
    if (info.targetFolder == Temp && info.autoExecFile.isEmpty()) {
        problem = QStringLiteral("a '$temp' package needs --auto-exec: its folder is removed after "
                                 "that program ends");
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
    if (options.contains("--threads")) {
        bool ok = false;
        request.threads = options.value("--threads").toInt(&ok);
        if (!ok || request.threads < 1 || request.threads > 1024) {
            problem = QStringLiteral("--threads must be 1 to 1024");
            return false;
        }
    }
    return checkPaths(request, problem) && checkOutput(request, problem);
}

bool parseBuild(const QStringList &arguments, BuildRequest &request, QString &problem)
{
    const QStringList required = {"--source", "--target-folder", "--version-name",
                                  "--version-number", "--config-file", "--output"};
    const QStringList optional = {"--auto-exec", "--auto-exec-args", "--level", "--threads", "--append-to"};
    QMap<QString, QString> options;
    QString valueless;
    if (!CommandLine::parse(arguments, required + optional, {"--quiet"}, options, problem, &valueless)) {
        if (valueless == QLatin1String("--target-folder"))
            problem = shellAteTheTargetFolder();
        return false;
    }
    // Only presence is tested here, so an empty value gets through; checkSettings() decides where
    // it matters, such as an empty --version-name, which fails for $install but not for $temp.
    for (const QString &name : required) {
        if (!options.contains(name)) {
            problem = QStringLiteral("missing %1").arg(name);
            return false;
        }
    }
    request.source = options.value("--source");
    request.output = options.value("--output");
    request.appendTo = options.value("--append-to");
    request.quiet = options.contains("--quiet");
    request.info.targetFolder = options.value("--target-folder");
    request.info.versionName = options.value("--version-name");
    request.info.versionNumber = options.value("--version-number");
    request.info.configFile = options.value("--config-file");
    request.info.autoExecFile = options.value("--auto-exec");
    request.info.autoExecArgs = options.value("--auto-exec-args");
    return checkSettings(options, request, problem);
}

// The path of every file below the root, as the target folder will hold it.
QStringList filePaths(const std::vector<PackageWriter::Entry> &entries)
{
    QStringList paths;
    if (entries.empty())
        return paths;
    // The first entry is taken as the root itself. Lengths are in bytes, so the cut is made before
    // the UTF-8 decoding: with root /src, /src/bin/app loses /src, then the slash, and gives
    // bin/app.
    const qsizetype rootLength = entries.front().localPath.size();
    for (const PackageWriter::Entry &entry : entries) {
        if (!entry.isDir)
            paths << QString::fromUtf8(entry.localPath.mid(rootLength).mid(1));
    }
    return paths;
}

// The settings that name files of the package, checked against what the source holds.
bool checkAgainstSource(const BuildRequest &request, const std::vector<PackageWriter::Entry> &entries,
                        QString &problem)
{
    const QStringList files = filePaths(entries);
    const PackageInfo &info = request.info;
    if (!info.autoExecFile.isEmpty() && !files.contains(normalized(info.autoExecFile))) {
        problem = QStringLiteral("--auto-exec names %1, which is no file in %2; the installer would run "
                                 "nothing").arg(info.autoExecFile, request.source);
        return false;
    }
    // This is only a warning and the build goes on, unlike with a missing --auto-exec file. A
    // $temp package is not checked for it.
    if (info.targetFolder == Install && !files.contains(normalized(info.configFile)))
        CommandLine::warn(QStringLiteral("--config-file names %1, which is no file in %2; the installed "
                                         "version is read from it").arg(info.configFile, request.source));
    return true;
}

// Readers take the first marker as the header's start; one inside the program would hide
// the package. Searched in chunks that overlap by three bytes.
bool checkProgram(const QString &program, QString &problem)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot open %1: %2").arg(program, file.errorString());
        return false;
    }
    const QByteArray marker = package_marker();
    QByteArray carry;
    qint64 offset = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1024 * 1024);
        // atEnd() was false, so an empty chunk means a failed read; without this exit the loop
        // could go round forever.
        if (chunk.isEmpty()) {
            problem = QStringLiteral("cannot read %1: %2").arg(program, file.errorString());
            return false;
        }
        // The tail of the previous window goes in front, so a marker split across two chunks is
        // found. The tail is one byte shorter than the marker and cannot hold a whole one.
        const QByteArray window = carry + chunk;
        const qsizetype at = window.indexOf(marker);
        if (at >= 0) {
            // offset is still the start of this chunk, while at counts from the start of the
            // window. With offset 1048576, three carried bytes and at 1, the marker begins at
            // 1048576 - 3 + 1 = 1048574.
            problem = QStringLiteral("%1 already holds the package marker at offset %2; a package "
                                     "appended to it would not be found")
                          .arg(program)
                          .arg(offset - carry.size() + at);
            return false;
        }
        offset += chunk.size();
        // Taken from the window and not the chunk, so a chunk shorter than the overlap does not
        // lose earlier bytes.
        carry = window.right(marker.size() - 1);
    }
    return true;
}

bool copyProgram(const QString &program, OutputFile &output, QString &problem)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot open %1: %2").arg(program, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1024 * 1024);
        if (chunk.isEmpty()) {
            problem = QStringLiteral("cannot read %1: %2").arg(program, file.errorString());
            return false;
        }
        if (!output.write(chunk.constData(), chunk.size())) {
            problem = output.errorString();
            return false;
        }
    }
    return true;
}

// Called with the placeholders and again with the final length and sum. Both results must have the
// same size, because the payload already lies right behind the first when the second replaces it.
QByteArray headerBytes(const PackageInfo &info)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    write_package_info(out, info);
    return header;
}

mode_t outputMode(const BuildRequest &request)
{
    if (!request.appendTo.isEmpty()) {
        struct stat status;
        // The mask keeps the permission bits with setuid, setgid and sticky and drops the file
        // type, so an executable program gives an executable package.
        if (::stat(QFile::encodeName(request.appendTo).constData(), &status) == 0)
            return status.st_mode & 07777;
    }
    // The umask can only be read by setting it, so it is put back at once. A usual mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The digest a product team pins in Orvisto.cfg (DASetupSha256), of the file as it lies on the
// disk now.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

// The file's size, and with a program in front of the package, the size of each part.
QString summary(qint64 fileSize, qint64 programSize)
{
    if (programSize == 0)
        return QStringLiteral(" (%1 bytes)").arg(fileSize);
    return QStringLiteral(" (%1 bytes: %2 of the program, then %3 of the package)")
        .arg(fileSize)
        .arg(programSize)
        .arg(fileSize - programSize);
}

// Program bytes (when appending), the header with placeholders, the payload as it is made,
// then the header's length and checksum.
int writePackage(const BuildRequest &request, const std::vector<PackageWriter::Entry> &entries, qint64 treeSize)
{
    OutputFile output(request.output);
    if (!output.open())
        return CommandLine::failure(output.errorString());
    QString problem;
    if (!request.appendTo.isEmpty() && !copyProgram(request.appendTo, output, problem))
        return CommandLine::failure(problem);

    // After the copy, the size so far is where the header starts: 0 without a program, otherwise
    // the program's length, which summary() gets as well.
    const qint64 headerOffset = output.size();
    PackageInfo info = request.info;
    if (!output.write(headerBytes(info).constData(), headerBytes(info).size()))
        return CommandLine::failure(output.errorString());

    quint64 sum = 0;
    qint64 length = 0;
    const PackageWriter::Sink sink = [&](const char *data, qint64 size) {
        // The header went straight to the output, so sum and length cover the payload alone, as it
        // is stored.
        sum += PackageWriter::byte_sum(data, size);
        length += size;
        return output.write(data, size);
    };
    {
        ProgressMeter meter(stderr, treeSize, request.quiet);
        const PackageWriter::Progress progress = [&meter](qint64 done) { meter.update(done); };
        // When the sink fails, the reason is in output; otherwise it is in problem. The output's
        // text is therefore preferred when there is one.
        if (!PackageWriter::write_payload(entries, request.level, request.threads, sink, progress, &problem))
            return CommandLine::failure(output.errorString().isEmpty() ? problem : output.errorString());
    }
    info.dataLength = length;
    info.checkSum = sum;
    // commit() comes last, and || skips it when the rewrite fails, so a file with placeholder
    // values is not committed.
    if (!output.rewrite(headerOffset, headerBytes(info)) || !output.commit(outputMode(request)))
        return CommandLine::failure(output.errorString());
    QTextStream(stdout) << "zpack: wrote " << request.output << summary(output.size(), headerOffset) << '\n';
    if (!request.appendTo.isEmpty()) {
        const QByteArray digest = sha256Of(request.output);
        if (digest.isEmpty())
            return CommandLine::failure(QStringLiteral("cannot read back %1").arg(request.output));
        QTextStream(stdout) << "zpack: SHA-256 " << digest << " (DASetupSha256 in Orvisto.cfg)\n";
    }
    return PackageTool::Success;
}

} // namespace

int BuildCommand::run(const QStringList &arguments)
{
    BuildRequest request;
    QString problem;
    if (!parseBuild(arguments, request, problem))
        return CommandLine::badArguments(problem, QStringLiteral("build"));

    std::vector<PackageWriter::Entry> entries;
    QStringList problems;
    PackageWriter::scan_folder(request.source, entries, problems);
    if (!problems.isEmpty()) {
        // Every refused entry in one run, one line each.
        for (const QString &line : std::as_const(problems))
            CommandLine::failure(line);
        return PackageTool::Failure;
    }
    const qint64 treeSize = PackageWriter::tree_size(entries);
    if (treeSize > PackageWriter::MaxTreeSize)
        return CommandLine::failure(QStringLiteral("the files are too large for one package: the tree "
                                                   "takes %1 bytes, a package holds at most %2 (4 GiB - 1)")
                                        .arg(treeSize)
                                        .arg(PackageWriter::MaxTreeSize));
    if (!checkAgainstSource(request, entries, problem))
        return CommandLine::failure(problem);
    // The marker search may read the whole program, so it waits until the other checks have
    // passed; it must still precede writePackage(), which starts by opening the output.
    if (!request.appendTo.isEmpty() && !checkProgram(request.appendTo, problem))
        return CommandLine::failure(problem);
    return writePackage(request, entries, treeSize);
}
