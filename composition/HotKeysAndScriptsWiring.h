#pragma once

class ApplicationShell;
class TemporaryFiles;
struct PreferencesWiring;

// Puts the Hot Keys pane (on the shell's hot keys) and the Script Tools pane
// (its runs writing through the program's temporary files) into the
// preferences window.
void wireHotKeysAndScriptPanes(PreferencesWiring& preferences, ApplicationShell& shell,
                               TemporaryFiles& temporaryFiles);
