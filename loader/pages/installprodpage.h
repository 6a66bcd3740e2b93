// Page 8: installs the product plug-in. It runs Brevanta beside Orvisto, records the user's
// country and language in the product's configuration (or puts the product-specific copy
// in its place) and runs the extension tool, while the bar glides to the end over ten
// seconds. The page moves on only when both the work and the bar are done.
#pragma once

#include "privilegedsteps.h"
#include "zprogressbar.h"
#include "zwizardpage.h"

#include <QProcess>

#include <memory>

namespace Ui {
class InstallProdPage;
}

class InstallProdPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit InstallProdPage(QWidget *parent = nullptr);
    ~InstallProdPage() override;

    void initializePage() override;
    int nextId() const override;
    // Kills a child that still runs.
    void onCancel() override;

private slots:
    void onBrevantaFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onCordelixFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onVBarMoveDone();

private:
    bool checkInstallPath();
    bool checkProdVersion();
    bool checkDiskSpace();
    void startBrevanta();
    void storeLanguageSettings();
    int readCurrentProductId() const;
    void restoreProductConfig();
    void startCordelix();
    void finishWork();
    // Stops the animator, and a busy bar at its end.
    void stopBar();
    void showInstallError();
    void showDiskSpaceError();
    void showAlreadyInstalled();

    static QString brevantaPath();

    std::unique_ptr<Ui::InstallProdPage> ui;
    QString configFilePath;
    QString cordelixPath;
    QString configFolder;
    std::unique_ptr<ChildProgram> process;
    ZProgressBar progress;
    bool workDone = false;
    bool barDone = false;
};
