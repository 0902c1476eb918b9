#pragma once

#include <QString>

// Which applications paste and copy with another chord than Ctrl+V and
// Ctrl+C, told by the WM_CLASS of their window. Terminals take Ctrl+Shift+V
// and Ctrl+Shift+C: there Ctrl+C interrupts the running program and Ctrl+V
// inserts the next key literally.
bool usesTerminalChords(const QString& instanceName, const QString& className);

// The keys an application pastes the clipboard with and copies its selection
// to the clipboard with.
enum class ClipboardKeys {
    Control,      // Ctrl+V, Ctrl+C
    ControlShift, // terminals: Ctrl+Shift+V, Ctrl+Shift+C
    ControlAlt,   // rxvt-unicode: Ctrl+Meta+V, Ctrl+Meta+C (Meta is Alt)
    // xterm (and uxterm): Shift+Insert pastes the selection its SELECT token
    // names, the clipboard only while its resource "selectToClipboard" is on
    // (else the primary selection); what is selected goes to that selection
    // at once, so no key copies. Ctrl+V and Ctrl+Shift+V are keys typed into
    // the program there.
    XTerm,
};
ClipboardKeys clipboardKeysOf(const QString& instanceName, const QString& className);
