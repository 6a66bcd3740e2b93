#include "nofuncbuttonstate.h"

#include <QAbstractButton>
#include <QString>

void NoFuncButtonState::activate()
{
    // The button must disappear, not merely lose its caption, so that a lone Finish or OK
    // sits at the right edge.
    retranslate();
    if (button())
        button()->hide();
}

void NoFuncButtonState::onClicked()
{
}

void NoFuncButtonState::retranslate()
{
    setCaption(QString());
}
