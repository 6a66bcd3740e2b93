// Page 5: downloads the Download Manager's setup program.
// Only the entry and the successor live here so far; the page's own work is built separately.
#pragma once

#include "zwizardpage.h"

class DownloadDAPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit DownloadDAPage(QWidget *parent = nullptr);

    void initializePage() override;
    int nextId() const override;
};
