// Page 6: lets the user confirm or change the folder that receives the Download Manager, and
// records the Download Manager's folder (the chosen folder plus ManagerDir) when the wizard
// leaves the page. With a recorded Download Manager folder or a fixed folder the page skips
// itself, still writing the record; when no Download Manager setup will run it skips itself
// and leaves the record as it is.
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class ChoosePathPage;
}

class ChoosePathPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit ChoosePathPage(QWidget *parent = nullptr);
    ~ChoosePathPage() override;

    void initializePage() override;
    int nextId() const override;
    // Writes the install-path record and creates the Download Manager's folder.
    void onNext() override;

private slots:
    void onBrowseBtnClicked();

private:
    // The folder the user chose (or was offered) for the product's folder.
    QString offeredParentFolder() const;
    bool setupWillRun() const;
    static bool downloadManagerInstalled();
    void computeInitialPath();
    void recordFolder();
    void decorate();
    void skipPage();

    std::unique_ptr<Ui::ChoosePathPage> ui;
    // The parent folder offered to the user, with native separators.
    QString initialPath;
    bool userMayChoose = true;
    // False when the installed Download Manager stays where it is: the record is not written.
    bool recordsFolder = true;
};
