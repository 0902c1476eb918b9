#pragma once

// Installs the accessible interfaces of the program's menus, of its widgets
// that paint themselves and of its fields, lowest layer first. Called once,
// right after the QApplication is made and before the event loop runs (the
// accessibility bridge asks nothing before that). An interface is made when
// the bridge first asks for it.
void installAccessibleInterfaces();
