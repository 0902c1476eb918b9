#pragma once

class QButtonGroup;

// Tab reaches the group's buttons on the ticked one (the first while none
// is ticked), as it does in the desktop's other applications; the arrow keys
// move the tick among them. The toolkit leaves Tab on whichever button had
// the keyboard last, at first the group's first button, where Space changed
// the setting. The group follows each tick, also one set with the button's
// signals blocked (a pane showing a setting).
void tabToTickedButton(QButtonGroup* group);
