// Page 7: installs the Download Manager. It runs the downloaded setup program, records the
// user's country and language in the new installation's configuration and runs the
// installation's extension tool, one child after the other, while the window stays live.
// The setup program (in the private folder the download page made) is deleted whatever the
// outcome, and that folder with it.
#pragma once

#include "privilegedsteps.h"
#include "zprogressbar.h"
#include "zwizardpage.h"

#include <QProcess>

#include <memory>

namespace Ui {
class InstallDAPage;
}

class InstallDAPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit InstallDAPage(QWidget *parent = nullptr);
    ~InstallDAPage() override;

    void initializePage() override;
    int nextId() const override;
    // Kills a child that still runs.
    void onCancel() override;

private slots:
    void onDaSetupFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onCordelixFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    bool checkInstallPath();
    bool checkDaSetup();
    bool checkDiskSpace();
    void startDaSetup();
    void storeLanguageSettings();
    void startCordelix();
    void showInstallError();
    void showDiskSpaceError();
    void removeDaSetupFile();

    std::unique_ptr<Ui::InstallDAPage> ui;
    QString installPath;
    QString setupFilePath;
    QString configFilePath;
    QString cordelixPath;
    std::unique_ptr<ChildProgram> process;
    ZProgressBar progress;
};
