// A button without a function: no caption, hidden, a click does nothing.
#pragma once

#include "navigatebuttonstate.h"

class NoFuncButtonState : public NavigateButtonState
{
public:
    void activate() override;
    void onClicked() override;
    void retranslate() override;
};
