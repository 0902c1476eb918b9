#pragma once

// Installs the accessible interfaces of the program's menus, of its widgets
// that paint themselves and of its fields, lowest layer first. Called once, right
// after the QApplication is made and before the event loop runs (the
// accessibility bridge asks nothing before that). It costs nothing until a
// screen reader, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON, turns the bridge on.
void installAccessibleInterfaces();
