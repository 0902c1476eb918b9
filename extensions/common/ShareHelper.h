#pragma once

#include <QString>

// What tells the two share helpers apart: how each treats an argument it
// refuses and what it says then.
struct ShareHelperProfile {
    QString program; // "tessarine-share"
    QString usage;   // the operands in the usage line ("FILE...")
    // The first refused argument ends the request (the share helper); else
    // the others are still served (the action helper).
    bool stopAtRefusal = false;
    // The console line for a refused argument, after the program's name:
    // %1 is the argument as given (quoted), %2 what is wrong with it.
    QString refusalLine;
    // An alert after a refused argument, with the same %1 and %2 (empty:
    // none).
    QString refusalAlert;
};

// The program: hands the files named by the arguments to the running
// application, waits until each file's share has ended there, says what
// went wrong on the error output (and in an alert when a display is there,
// but for what the user decided in Tessarine) and returns the exit status:
// 0 when every file was shared, 1 when something was refused, not shared or
// not confirmed by Tessarine, 2 for a wrong call. --help says so.
int runShareHelper(int argc, char** argv, const ShareHelperProfile& profile);
