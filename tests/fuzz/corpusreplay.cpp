// Feeds every file of the fuzz corpus (or the files named on the command line) to the fuzz
// entry point, so the corpus and every crash reproducer run as an ordinary test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QStringList corpusFiles(int argc, char *argv[])
{
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    if (!files.isEmpty())
        return files;
    const QDir corpus(QStringLiteral(ZANDREL_FUZZ_CORPUS));
    for (const QFileInfo &entry : corpus.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << entry.filePath();
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    const QStringList files = corpusFiles(argc, argv);
    if (files.isEmpty()) {
        err << "corpus replay: no corpus files found\n";
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "corpus replay: cannot read " << path << '\n';
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Named first, so that an input that aborts the run is known.
        QTextStream(stdout) << "corpus replay: " << path << Qt::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    }
    QTextStream(stdout) << "corpus replay: " << files.size() << " inputs ran\n";
    return 0;
}
