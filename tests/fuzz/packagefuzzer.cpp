// Fuzz entry point: arbitrary bytes read as a package (header, checksum, payload, tree,
// extraction, and the tree read while it is inflated), as a program file with a package
// appended, and as an uncompressed tree.
// Built with libFuzzer for fuzzing, and with a small main() that replays the corpus as an
// ordinary test. Besides crashes, an extraction that writes anything outside its target
// folder aborts.
#include "compresshelper.h"
#include "filechecksumhelper.h"
#include "fshelper.h"
#include "inflatingdevice.h"
#include "ntreeutil.h"
#include "packagechecker.h"
#include "packageinfo.h"
#include "parallelinflater.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// One scratch folder per process, emptied after every input.
const QString &scratchFolder()
{
    static QTemporaryDir scratch;
    static const QString path = scratch.path();
    return path;
}

// Where trees are extracted: deep enough in the scratch folder that a name climbing out of
// it still lands inside the scratch folder, where it is seen.
const QString &targetFolder()
{
    static const QString path = scratchFolder() + QLatin1String("/1/2/3/4/5/6/7/8/target");
    return path;
}

// True when nothing but the target, the folders holding it and what lies inside it is in
// the scratch folder.
bool onlyInsideTarget()
{
    const QString &target = targetFolder();
    QDirIterator it(scratchFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != target && !path.startsWith(target + QLatin1Char('/'))
            && !target.startsWith(path + QLatin1Char('/'))) {
            std::fprintf(stderr, "package fuzzer: the extraction wrote outside its target: %s\n",
                         QFile::encodeName(path).constData());
            return false;
        }
    }
    return true;
}

void visitTree(const NTreeNode *root)
{
    std::vector<const NTreeNode *> pending{root};
    qint64 total = 0;
    while (!pending.empty()) {
        const NTreeNode *node = pending.back();
        pending.pop_back();
        total += node->fileSize + node->name.size();
        if (node->next)
            pending.push_back(node->next.get());
        if (node->firstChild)
            pending.push_back(node->firstChild.get());
    }
    (void)total;
}

void fuzzTree(const QByteArray &bytes)
{
    QDataStream in(bytes);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    if (!root)
        return;
    visitTree(root.get());
    QDir().mkpath(targetFolder());
    QDir current(targetFolder());
    NTreeUtil::export_tree(root.get(), in, current);
    // A finding like a crash: libFuzzer keeps the input, and the corpus replay fails.
    if (!onlyInsideTarget())
        std::abort();
    FSHelper::dir_rm_sub(scratchFolder());
}

// The parallel inflater must give the single-stream uncompression's verdict, and on
// success its bytes.
void compareParallel(const QByteArray &bytes, qint64 payloadAt, qint64 count, bool sound, const QByteArray &tree)
{
    if (count < 0 || payloadAt + count > bytes.size())
        return;
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    device.seek(payloadAt);
    ParallelInflater inflater(&device, count, 2);
    QByteArray out;
    char piece[65536];
    qint64 n = 0;
    while ((n = inflater.read(piece, sizeof piece)) > 0 && out.size() <= tree.size())
        out.append(piece, n);
    const bool parallelSound = n == 0 && inflater.status() == ParallelInflater::Status::Finished;
    if (parallelSound != sound || (sound && out != tree)) {
        std::fprintf(stderr, "package fuzzer: the parallel inflater disagrees with the single stream\n");
        std::abort();
    }
}

// The records of a tree in walk order, for comparing two readings of it.
QByteArray describeTree(const NTreeNode *root)
{
    QByteArray description;
    std::vector<const NTreeNode *> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        const NTreeNode *node = pending.back();
        pending.pop_back();
        description += node->name.toUtf8() + '/' + QByteArray::number(node->fileSize) + (node->isDir ? "d;" : "f;");
        if (node->next)
            pending.push_back(node->next.get());
        if (node->firstChild)
            pending.push_back(node->firstChild.get());
    }
    return description;
}

// The tree read while it is inflated, as the extraction into the Download Manager's folder
// reads it: the same records as from the whole tree in memory when the payload is sound, and
// the single stream's verdict at the end.
void compareStreamedTree(const QByteArray &bytes, qint64 payloadAt, qint64 count, bool sound, const QByteArray &tree)
{
    if (count < 0 || payloadAt + count > bytes.size())
        return;
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    device.seek(payloadAt);
    InflatingDevice inflated(&device, count, 2);
    bool agrees = true;
    if (inflated.open(QIODevice::ReadOnly)) {
        QDataStream in(&inflated);
        const std::unique_ptr<NTreeNode> streamed = NTreeUtil::build_tree(in);
        QDataStream whole(tree);
        const std::unique_ptr<NTreeNode> fromBytes = sound ? NTreeUtil::build_tree(whole) : nullptr;
        agrees = inflated.finish() == sound && (!sound || describeTree(streamed.get()) == describeTree(fromBytes.get()));
    } else {
        agrees = !sound;
    }
    if (!agrees) {
        std::fprintf(stderr, "package fuzzer: the tree read while inflating disagrees with the single stream\n");
        std::abort();
    }
}

void fuzzPackage(const QByteArray &input)
{
    const qsizetype start = input.indexOf(package_marker());
    const QByteArray bytes = input.mid(qMax<qsizetype>(start, 0));

    QDataStream in(bytes);
    PackageInfo info;
    read_package_info(in, info);
    quint64 sum = 0;
    FileCheckSumHelper::countCheckSum(in, info.dataLength, sum);

    QDataStream again(bytes);
    read_package_info(again, info);
    const qint64 payloadAt = again.device()->pos();
    QByteArray tree;
    QBuffer buffer(&tree);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    const bool sound = CompressHelper::uncompress(out, again, info.dataLength);
    buffer.close();
    compareParallel(bytes, payloadAt, info.dataLength, sound, tree);
    compareStreamedTree(bytes, payloadAt, info.dataLength, sound, tree);
    if (sound)
        fuzzTree(tree);
}

void fuzzProgramFile(const QByteArray &input)
{
    const QString program = scratchFolder() + QLatin1String("/Brevanta.exe");
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(input);
    file.close();
    const PackageChecker checker(program);
    (void)checker.packageInfo().versionName.size();
    QFile::remove(program);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(discardMessages);
        return true;
    }();
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    fuzzPackage(input);
    fuzzProgramFile(input);
    fuzzTree(input);
    return 0;
}
