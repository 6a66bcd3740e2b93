// Reboot: asks the system to restart; the wizard stays open until the system closes it. It is
// never the page's default: a restart is asked for only on purpose.
#pragma once

#include "navigatebuttonstate.h"

class RebootButtonState : public NavigateButtonState
{
public:
    void onClicked() override;
    void retranslate() override;
    bool isSafeDefault() const override;
};
