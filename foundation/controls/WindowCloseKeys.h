#pragma once

class QWidget;

// What kind of window a window is, for the keys that close it.
enum class ClosingKeys {
    // Ctrl+W closes it, as it closes the windows of other programs.
    CtrlW,
    // Ctrl+W and Escape close it, as they close a dialog.
    CtrlWAndEscape,
};

// Closes `window` (QWidget::close(), as its title bar's button does) on its
// keys. A key closes it only when the widget that has the keyboard leaves
// the key alone: a field's completer, a list's editor and a shortcut
// recorder keep their Escape, a shortcut recorder its Ctrl+W. Ctrl+W is the
// W key with Ctrl, without Shift (Ctrl+Alt+W too). A widget shown inside
// another window (a viewer in a pane) is not closed.
void closeOnKeys(QWidget* window, ClosingKeys keys);
