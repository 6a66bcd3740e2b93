// Page 2: shows the terms in a read-only viewer, the downloaded document or the one built
// into the form, and asks the user to agree ("I Agree" leads to the check page).
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class LicensePage;
}

class LicensePage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit LicensePage(QWidget *parent = nullptr);
    ~LicensePage() override;

    void initializePage() override;
    int nextId() const override;

private:
    void decorate();

    std::unique_ptr<Ui::LicensePage> ui;
};
