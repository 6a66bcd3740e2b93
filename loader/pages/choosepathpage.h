// Page 6: lets the user confirm the install folder.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class ChoosePathPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit ChoosePathPage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;
};
