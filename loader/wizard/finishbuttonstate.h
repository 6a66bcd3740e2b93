// Finish: closes the wizard after a completed setup.
#pragma once

#include "navigatebuttonstate.h"

class FinishButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
