// Page 8: installs the product.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class InstallProdPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit InstallProdPage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;
};
