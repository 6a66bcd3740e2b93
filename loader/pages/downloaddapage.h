// Page 5: obtains the Download Manager's setup program, either a copy of the file named by
// "LocalDASetup" beside the loader or a download from "DASetupUrl", shown with a live
// progress display and written to its file as it arrives, so that its size costs no memory.
// Either way the program lies in a private folder made for it, so that nothing it reads
// beside itself can come from someone else. Leaves "DMSize",
// "DASetupFilePath" and "DASetupExists" in the wizard's value store; a failed download ends
// on a message chosen by the free space of the disk.
#pragma once

#include "zwizardpage.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

class FileBodySink;
class QFile;
class iMyHttpsDLThread;

namespace Ui {
class DownloadDAPage;
}

class DownloadDAPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit DownloadDAPage(QWidget *parent = nullptr);
    ~DownloadDAPage() override;

    void initializePage() override;
    int nextId() const override;
    // Stops the transfer (waiting for the worker to end) and the progress display, and
    // removes the setup program and its folder.
    void onCancel() override;

    // Shows the progress figures as they stand after elapsedMs milliseconds of transfer;
    // the refresh timer passes the elapsed clock's reading.
    void showProgress(qint64 elapsedMs);

private slots:
    void onRefreshDownloadProgress();
    void gotoNextPage();
    void onDLDoneHTTPS(int nErrorCode);
    void onDLHTTPSProgress(double dlnow, double dltotal);
    void onDaSetupDownloadDone(bool error);

private:
    void decorate();
    void useShippedSetup(const QString &name);
    bool copyShippedSetup(QFile &source);
    void startDownload();
    void makeSetupFolder(const QString &fileName);
    bool openSetupFile();
    bool finishSetupFile();
    bool checkPinnedDigest();
    void showFailure();
    void stopWorker();
    void removeSetupFolder();

    std::unique_ptr<Ui::DownloadDAPage> ui;
    QString daSetupFilePath;
    // The private folder made for the setup program; empty when none could be made.
    QString setupFolder;
    // The downloaded setup program, written by the worker on its own thread as the bytes
    // arrive; read only once it has signalled the end, and dropped only once it has ended.
    std::unique_ptr<FileBodySink> setupFile;
    qint64 doneBytes = 0;
    qint64 totalBytes = 0;
    QElapsedTimer elapsedClock;
    QTimer refreshTimer;
    QPointer<iMyHttpsDLThread> worker;
};
