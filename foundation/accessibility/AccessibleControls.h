#pragma once

// Gives check boxes, radio buttons and spoken notices their accessible
// interfaces (AccessibleToggleButton, AccessibleNotice), and split views'
// dividers the role of a separator. Called once, after the QApplication is
// made; nothing is made until the accessibility bridge asks.
void installAccessibleControls();
