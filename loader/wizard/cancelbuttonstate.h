// Cancel: asks whether to stop the setup.
#pragma once

#include "navigatebuttonstate.h"

class CancelButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
