// Page 9: thanks the user, naming what was installed; only Finish is offered.
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class FinishPage;
}

class FinishPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit FinishPage(QWidget *parent = nullptr);
    ~FinishPage() override;

    void initializePage() override;
    int nextId() const override;

private:
    std::unique_ptr<Ui::FinishPage> ui;
};
