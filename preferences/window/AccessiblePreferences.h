#pragma once

// Gives the preferences window's parts their accessible interfaces: the
// strip of pane buttons is a list of page tabs (AccessiblePaneButton), and a
// hot-key recorder a group named by its row's label, holding its field and
// its clear button. Called once, after the QApplication is made; nothing is
// made until the accessibility bridge asks.
void installAccessiblePreferences();
