// Page 6: lets the user confirm or change the folder that receives the Download Manager, and
// records the Download Manager's folder (the chosen folder plus ManagerDir) when the wizard
// leaves the page. With a recorded Download Manager folder or a fixed folder the page skips
// itself, still writing the record. When no Download Manager setup will run it skips itself
// too: a record of an existing folder named ManagerDir is written again with its final
// separator, any other record is left as it is.
#pragma once

#include "zwizardpage.h"

#include <QString>

#include <memory>
#include <optional>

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
    // The folder that holds the recorded Download Manager folder, when the record names an
    // existing folder whose last name is ManagerDir; nullopt for any other record.
    static std::optional<QString> parentOfExistingRecordedFolder();
    void keepInstalledFolder();
    void computeInitialPath();
    void recordFolder();
    void decorate();
    void skipPage();

    std::unique_ptr<Ui::ChoosePathPage> ui;
    // The parent folder offered to the user, with native separators.
    QString initialPath;
    bool userMayChoose = true;
    // False when the installed Download Manager's record is kept as it is: nothing is written.
    bool recordsFolder = true;
};
