// Fetches one address with iMyHttpsDLThread, as the download page does, and prints
// "code bytes seconds reports": the time from starting the worker to its DLDone.
// With "touch BYTES" it only fills that much fresh memory and prints the seconds: what holding
// a body in memory costs on this machine before any byte is received.
#include "imyhttpsdlthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s URL [progress]\n", qPrintable(arguments.first()));
        return 2;
    }
    if (arguments.at(1) == QLatin1String("touch") && arguments.size() > 2) {
        QElapsedTimer timer;
        timer.start();
        std::vector<unsigned char> memory(size_t(arguments.at(2).toLongLong()), 1);
        std::printf("%.6f\n", double(timer.nsecsElapsed()) / 1e9);
        return memory.empty() ? 1 : 0;
    }
    const bool progress = arguments.size() > 2 && arguments.at(2) == QLatin1String("progress");

    std::vector<unsigned char> data;
    iMyHttpsDLThread worker(arguments.at(1), &data, !progress, nullptr);
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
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
    std::printf("%d %zu %.6f %lld\n", code, data.size(), double(nanoseconds) / 1e9, static_cast<long long>(reports));
    return code == 0 ? 0 : 1;
}
