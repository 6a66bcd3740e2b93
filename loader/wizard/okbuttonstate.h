// OK: closes the wizard from a screen that ends the setup early.
#pragma once

#include "navigatebuttonstate.h"

class OkButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
