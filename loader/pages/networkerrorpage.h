// Page 4: the dead end after the terms could not be fetched. It asks the user to check the
// Internet connection; only Cancel is usable.
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class NetworkErrorPage;
}

class NetworkErrorPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit NetworkErrorPage(QWidget *parent = nullptr);
    ~NetworkErrorPage() override;

    void initializePage() override;
    // Never followed: Next stays disabled on this page.
    int nextId() const override;

private:
    void decorate();

    std::unique_ptr<Ui::NetworkErrorPage> ui;
};
