// Page 7: installs the Download Manager.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class InstallDAPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit InstallDAPage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;
};
