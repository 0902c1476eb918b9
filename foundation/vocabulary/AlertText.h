/*
 * Holds the wording of messages as compile-time Latin-1 views over string literals, so the
 * constants copy no text and need no set-up at start. Being inline, a constant stays a single
 * object however many sources include the header. A character outside Latin-1 would not survive in
 * these views, as each byte is read as one character. Texts split over several lines are joined by
 * the compiler, so the space between two words has to stand inside one of the pieces.
 */
#pragma once

// Texts of alerts and messages shown to the user.

#include <QLatin1StringView>

namespace AlertText {
// By this wording 290 and 770 are themselves allowed. The numbers are plain text and not
// placeholders, so a different range needs a new sentence here.
inline constexpr QLatin1StringView ClipsWidthRange{
    "Clips width must be 290 or greater and 770 or less."};
inline constexpr QLatin1StringView MaxClipNoRange{"Max Clip no must be 1 or greater."};
// The two ends differ: 1 MB is allowed but 100 MB is not, so 99 is the largest whole number that
// fits the sentence.
inline constexpr QLatin1StringView ImageSizeRange{
    "Image size must be 1 MB or greater and less than 100 MB."};
// A large image left out of the clip history: its size (two decimals) and the
// limit in whole megabytes, with where the limit is set (it is there from the
// first run: the user may never have set it).
inline constexpr QLatin1StringView LargeImageLeftOut{
    "The large (%1 MB) image in clip 0 was just replaced by your most recent copy.\n\n"
    "The reason for this was the image size limit of %2 MB, which prevents images over a "
    "certain size from moving from the system clipboard to the tessarine clip history. To keep "
    "larger images, raise \"Image size limit\" or turn off \"Leave out images larger than the "
    "limit\" in Preferences > General > Clips."};
inline constexpr QLatin1StringView EnterScriptName{"Please enter script name."};
inline constexpr QLatin1StringView AlreadyRunning{"Tessarine App is already running"};
inline constexpr QLatin1StringView EnterFolderName{"Please enter folder name."};
inline constexpr QLatin1StringView EnableAccessibility{"Please enable accessibilty permission."};
// The newline at the end is part of the text, as is the blank line before the question.
inline constexpr QLatin1StringView DeleteAllHistoryClips{
    "This will delete all History Clips.\n\nDo you want to proceed?\n"};
inline constexpr QLatin1StringView DeleteAllFavoriteClips{
    "This will delete all Favorite Clips.\n\nDo you want to proceed?\n"};
inline constexpr QLatin1StringView DeleteAllClipSets{
    "Are you sure you want to delete 'All Clip Sets'? This cannot be undone. We recommend "
    "backing up first."};
inline constexpr QLatin1StringView ReplaceAllScripts{
    "This deletes every stored script, for good: there are no default scripts to take their "
    "place. Back up any script you want to keep before continuing."};
inline constexpr QLatin1StringView AllDataImported{"All data imported successfully."};
inline constexpr QLatin1StringView NoClipFileToImport{"No clip file exist for importing"};
inline constexpr QLatin1StringView ClipsExported{"Clips exported successfully"};
inline constexpr QLatin1StringView Exported{"Exported successfully"};
// This text and the next announce the restart as settled and ask nothing, unlike the questions
// about syncing further down.
inline constexpr QLatin1StringView RestartToUseCloud{
    "Tessarine will now restart to begin using iCloud"};
inline constexpr QLatin1StringView RestartToStopCloud{
    "Tessarine will now restart to stop using iCloud"};
inline constexpr QLatin1StringView EmptyEmojiText{"Emoji text cannot be empty."};
inline constexpr QLatin1StringView CloseClipManagerWindows{
    "Do you want to close existing Clip Manager Windows?"};
inline constexpr QLatin1StringView CannotDeleteItem{
    "There is something wrong. Cannot delete this item."};
inline constexpr QLatin1StringView SyncNeedsRestart{
    "There is something wrong regarding syncing. App need to run again to correclty sync data."};
// Ends in a question, so it needs an answer from the user, as does its counterpart for turning
// syncing off. The two differ only in ON or OFF and in "will" or "will not", so a change to the
// wording of one belongs in the other too.
inline constexpr QLatin1StringView TurnSyncOn{
    "Do you want to turn the Cloud syncing ON. After turning it ON your all Clipsets and Clips "
    "will be saved on Cloud. Do you want to continue?"};
inline constexpr QLatin1StringView TurnSyncOff{
    "Do you want to turn the Cloud syncing OFF. After turning it OFF your all Clipsets and Clips "
    "will not be saved on Cloud. Do you want to continue?"};
inline constexpr QLatin1StringView VersionNumberCopied{"Version Number Copied"};
inline constexpr QLatin1StringView ClipSetNeedsName{
    "Cannot create a Clip Set without any name. Please choose a suitable name for Clip Set."};
inline constexpr QLatin1StringView CannotShowAppList{
    "Cannot show app list. There is something wrong."};
inline constexpr QLatin1StringView ClipsLimitNeedsMemory{
    "Increasing clips limit required more Memory for app to work smoothly."};
inline constexpr QLatin1StringView ClipLimitReached{
    "Error: Cannot add new Clip. You have reached the maximum no of allowed Clips."};
// Gives no number, since the limit it speaks of can be changed in the preferences, whereas the two
// texts below spell out 250.
inline constexpr QLatin1StringView ClipSetLimitReached{
    "Error: Cannot add new Clip Set. You have reached the maximum number of allowed Clip Sets. "
    "You can change the limit from preferences advanced:limits tab."};
// The 250 is written into this text and the next one, so a changed maximum has to be edited in
// both. They differ in the action they name, importing here and adding there.
inline constexpr QLatin1StringView ClipSetImportLimitReached{
    "You have reached the maximum allowed limit of 250 Clip Sets. You cannot import new Clip "
    "Sets. To import new Clip Sets either remove the existing Clip Sets or contact Corvalstone "
    "Support."};
inline constexpr QLatin1StringView ClipSetCreateLimitReached{
    "You have reached the maximum allowed limit of 250 Clip Sets. You cannot add new Clip Sets. "
    "To create new Clip Sets either remove the existing Clip Sets or contact Corvalstone "
    "Support."};
} // namespace AlertText
