// Page 0: greets the user with the product's name and, when more than one language is
// installed, lets the user switch the whole wizard to another language.
#pragma once

#include "zwizardpage.h"

#include <memory>

namespace Ui {
class IntroPage;
}

class IntroPage : public ZWizardPage
{
    Q_OBJECT

public:
    explicit IntroPage(QWidget *parent = nullptr);
    ~IntroPage() override;

    void initializePage() override;
    // The Download Manager check (3) when the licence page is switched off, else the terms (1).
    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void onLanguageComboboxChanged(int index);

private:
    void fillLanguageList();
    void setTexts();

    std::unique_ptr<Ui::IntroPage> ui;
};
