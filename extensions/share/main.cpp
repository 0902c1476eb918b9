#include "extensions/common/ShareHelper.h"

// tessarine-share FILE...: "Open With" and the file managers' share entries
// start it with the chosen files.
int main(int argc, char* argv[])
{
    ShareHelperProfile profile;
    profile.program = QStringLiteral("tessarine-share");
    profile.usage = QStringLiteral("FILE...");
    profile.stopAtRefusal = true;
    profile.refusalLine = QStringLiteral("Attachment does not conform to 'public.file-url'");
    profile.refusalAlert =
        QStringLiteral("The item couldn't be shared. Item does not conform to URL.");
    return runShareHelper(argc, argv, profile);
}
