#pragma once

// Gives check boxes, radio buttons, buttons that stay pressed (checkable
// push and tool buttons without a menu), pop-ups (combo boxes that aren't
// editable), check lists, searchable lists and spoken notices their
// accessible interfaces (AccessibleToggleButton, AccessibleComboBox,
// AccessibleCheckList, AccessibleShownRows, AccessibleNotice), tab bars
// theirs (AccessibleTabBar), split views' dividers the role of a separator,
// stacks of pages and plain widgets the role of a filler, and windows made
// of plain widgets the role of a frame (a dialog's, for a dialog). Called
// once, after the QApplication is made; nothing is made until the
// accessibility bridge asks.
void installAccessibleControls();
