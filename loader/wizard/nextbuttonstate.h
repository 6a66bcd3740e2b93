// Next: advances the wizard.
#pragma once

#include "navigatebuttonstate.h"

class NextButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
