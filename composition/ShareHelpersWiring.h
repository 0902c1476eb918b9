#pragma once

// The share helpers installed beside the program (tessarine-share and
// tessarine-action), whose files reach the file-sharing window: their
// "Open With" entries and file-manager actions are made for the user, on a
// worker, when missing or when they name other executables.
void wireShareHelpers();
