#pragma once

#include <QString>

// Which applications paste and copy with another chord than Ctrl+V and
// Ctrl+C, told by the WM_CLASS of their window. Terminals take Ctrl+Shift+V
// and Ctrl+Shift+C: there Ctrl+C interrupts the running program and Ctrl+V
// inserts the next key literally.
bool usesTerminalChords(const QString& instanceName, const QString& className);
