// Fetches one address with iMyHttpsDLThread into a file, as the download page does, and
// prints "code bytes seconds flushed reports": the seconds from starting the worker to its
// DLDone, and to the file flushed to its disk as the page flushes it before it is run.
//
//   https_download_bench URL FILE [progress] [sha256]
//
// With "progress" the worker reports its progress as on the page; with "sha256" it computes
// the file's digest on the way, as the page does when DASetupSha256 pins it.
#include "filebodysink.h"
#include "imyhttpsdlthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: %s URL FILE [progress] [sha256]\n", qPrintable(arguments.first()));
        return 2;
    }
    const bool progress = arguments.mid(3).contains(QLatin1String("progress"));
    const bool digest = arguments.mid(3).contains(QLatin1String("sha256"));

    QFile::remove(arguments.at(2));
    FileBodySink file(arguments.at(2), digest ? FileBodySink::Digest::Sha256 : FileBodySink::Digest::None);
    if (!file.isOpen()) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    iMyHttpsDLThread worker(arguments.at(1), &file, !progress, nullptr);
    worker.set_length_required(true);
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    qint64 flushedNanoseconds = 0;
    int code = -1;
    qint64 reports = 0;
    QObject::connect(&worker, &iMyHttpsDLThread::S_DLProgress, &app, [&reports](double, double) { ++reports; });
    QObject::connect(&worker, &iMyHttpsDLThread::DLDone, &app, [&](int result) {
        nanoseconds = timer.nsecsElapsed();
        code = result;
        app.quit();
    });
    timer.start();
    worker.start();
    app.exec();
    worker.wait();
    const quint64 bytes = file.size();
    if (!file.finish())
        code = 23;
    flushedNanoseconds = timer.nsecsElapsed();
    std::printf("%d %llu %.6f %.6f %lld\n", code, static_cast<unsigned long long>(bytes), double(nanoseconds) / 1e9,
                double(flushedNanoseconds) / 1e9, static_cast<long long>(reports));
    return code == 0 ? 0 : 1;
}
