#include "extensions/common/ShareHelper.h"

// tessarine-action FILE...: the file managers' action on selected folders,
// files, images and PDF documents. Every selection is a path: a folder is
// shared as a folder, anything else as its file; an argument that is neither
// is skipped and the others are still served.
int main(int argc, char* argv[])
{
    ShareHelperProfile profile;
    profile.program = QStringLiteral("tessarine-action");
    profile.usage = QStringLiteral("FILE|FOLDER...");
    profile.stopAtRefusal = false;
    profile.refusalLine = QStringLiteral("skipped %1: %2.");
    return runShareHelper(argc, argv, profile);
}
