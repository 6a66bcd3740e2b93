// I Agree: accepting the terms advances the wizard.
#pragma once

#include "navigatebuttonstate.h"

class AgreeButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
