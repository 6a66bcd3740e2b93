// Page 1: fetches the terms-and-conditions document for the licence page.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class GetTCDataPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit GetTCDataPage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;

private:
    // True when the terms are available or not wanted.
    bool termsOk = false;
};
