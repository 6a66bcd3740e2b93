// Page 3: decides, without the user, whether the Download Manager must be downloaded and
// installed, and moves on to the download page (5) or the install path page (6).
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class CheckDAPage;
}

class CheckDAPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit CheckDAPage(QWidget *parent = nullptr);
    ~CheckDAPage() override;

    void initializePage() override;
    int nextId() const override;

    // The decision alone, from Orvisto.cfg and the installed Download Manager's version.
    static bool isSetupNeeded();

    // The look of this page's form, which the terms page shows too while it fetches.
    static void decorate(QWizardPage *page, Ui::CheckDAPage &form);

private slots:
    // The end of a transfer: nothing to do, as the decision needs no download and is made
    // by onDownloadSuccess alone.
    void onDownloadDone(bool error);
    void onDownloadSuccess();

private:
    std::unique_ptr<Ui::CheckDAPage> ui;
    bool setupNeeded = false;
};
