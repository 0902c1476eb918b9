#include "foundation/controls/SwitchToolButton.h"

SwitchToolButton::SwitchToolButton(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
}

void SwitchToolButton::nextCheckState()
{
    // The owner sets the state once the switch is made.
}
