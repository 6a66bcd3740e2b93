// Reboot: asks the system to restart; the wizard stays open until the system closes it.
#pragma once

#include "navigatebuttonstate.h"

class RebootButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
};
