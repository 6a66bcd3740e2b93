// Page 2: shows the terms and asks the user to agree.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class LicensePage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit LicensePage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;
};
