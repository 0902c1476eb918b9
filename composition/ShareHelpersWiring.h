#pragma once

struct ShellWindows;

// The share helpers installed beside the program (tessarine-share and
// tessarine-action): the files they hand over reach the file-sharing window
// (until that window exists, one console line names each file), and their
// "Open With" entries and file-manager actions are made for the user, on a
// worker, when missing or when they name other executables.
void wireShareHelpers(ShellWindows& windows);
