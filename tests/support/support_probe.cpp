// Answers one question of the support library per run and prints the answer on standard
// output; warnings go to standard error. Used by the tests as a real program beside which
// they lay the settings files.
#include "atomicsave.h"
#include "hzandrelsysinfo.h"
#include "loadersettings.h"
#include "logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTextStream>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();

    // The log handler goes first, before the application object, as in Brevanta.
    if (command == "log") {
        install_log_file(QString::fromLocal8Bit(argv[2]));
        qDebug() << "[Molvane.exe] Enter main()";
        if (argc > 3 && QByteArray(argv[3]) == "fatal")
            qFatal("[Molvane.exe] fatal");
        qDebug() << "[Molvane.exe] Leave main()";
        return 0;
    }

    // Many debug lines inside a log batch, then: "warning" logs a warning and is killed,
    // "ended" ends the batch and is killed, "exit" exits from inside the batch.
    if (command == "log-batch" && argc > 3) {
        const QByteArray mode(argv[3]);
        install_log_file(QString::fromLocal8Bit(argv[2]));
        qDebug() << "[Molvane.exe] Enter main()";
        {
            const LogBatch batch;
            for (int i = 0; i < 3000; ++i)
                qDebug() << "[Molvane.exe] line" << i;
            if (mode == "warning") {
                qWarning() << "[Molvane.exe] warned";
                ::kill(::getpid(), SIGKILL);
            }
            if (mode == "exit")
                std::exit(0);
        }
        ::kill(::getpid(), SIGKILL);
        return 1;
    }

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (command == "record-path") {
        out << HZandrelSysInfo::get_install_path_record_file_path() << '\n';
    } else if (command == "set-install-path") {
        out << (HZandrelSysInfo::set_install_path(app.arguments().at(2)) ? "true" : "false") << '\n';
    } else if (command == "install-path") {
        out << HZandrelSysInfo::get_install_path() << '\n';
    } else if (command == "manager-dir") {
        out << LoaderSettings::instance()->managerDir() << '\n';
    } else if (command == "setting") {
        out << LoaderSettings::instance()->value(app.arguments().at(2)) << '\n';
    } else if (command == "save-atomically") {
        switch (Platform::saveFileAtomically(app.arguments().at(2), app.arguments().at(3).toUtf8())) {
        case Platform::SaveResult::Saved:
            out << "Saved\n";
            break;
        case Platform::SaveResult::NotOpened:
            out << "NotOpened\n";
            break;
        case Platform::SaveResult::NotWritten:
            out << "NotWritten\n";
            break;
        }
    } else {
        return 2;
    }
    return 0;
}
