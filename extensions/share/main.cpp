#include "extensions/common/ShareHelper.h"

// tessarine-share FILE...: "Open With" and the file managers' share entries
// start it with the chosen files.
int main(int argc, char* argv[])
{
    ShareHelperProfile profile;
    profile.program = QStringLiteral("tessarine-share");
    profile.usage = QStringLiteral("FILE...");
    profile.stopAtRefusal = true;
    profile.refusalLine = QStringLiteral("%1 was not shared: %2.");
    profile.refusalAlert = QStringLiteral("The item %1 couldn't be shared: %2.");
    return runShareHelper(argc, argv, profile);
}
