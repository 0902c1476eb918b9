/*
 * Compares the program's shared string constants with hand-written copies held in tables of Row,
 * one table for each group of constants. The tests pass these tables to expectExact, which
 * compares bytes and text, and some also to expectDistinct, which looks for two constants with the
 * same value. Fixed row counts guard several tables against a lost row. Constants that depend on
 * their position, such as clip codes, hot key identifiers and date variables, are compared index
 * by index. Strings that are put together at run time, such as web addresses and the emoji title,
 * are checked through the functions that build them.
 */
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/DateFormats.h"
#include "foundation/vocabulary/DateVariables.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/dbus/SharedFileMessages.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

// Every string the subsystems exchange, written out once more by hand. A
// constant that drifts from its stored or exchanged form fails here.

namespace {

// Pairs a constant as the program defines it with its literal spelling. Both members only point at
// characters stored elsewhere, so rows are cheap to copy, and the pointed-to text has to outlive
// the table, as constants and literals do.
struct Row {
    // A view carries its own length, so the comparison does not depend on a terminating zero.
    QLatin1StringView actual;
    // The spelling is typed out and never derived from the constant; otherwise the row would
    // compare the constant with itself. It is read as Latin-1, so it can only hold characters from
    // that set.
    const char* expected;
};

// clang-format off
const std::vector<Row> kNotificationNameRows{
    {NotificationName::UpdateGUI, "UpdateGUI"},
    {NotificationName::RefreshClipListColumn, "RefreshClipListColumn"},
    {NotificationName::ShowAlert, "ShowAlert"},
    {NotificationName::SidebarToggle, "SidebarToggle"},
    {NotificationName::CreateNewTRNClip, "CreateNewTRNClip"},
    {NotificationName::SaveClip, "SaveClip"},
    {NotificationName::SelectClipSet, "SelectClipSet"},
    {NotificationName::SelectClip, "SelectClip"},
    {NotificationName::zoneCacheDidChange, "zoneCacheDidChange"},
    {NotificationName::maxClipsDidChange, "maxClipsDidChange"},
    {NotificationName::UpdateStatsGUI, "UpdateStatsGUI"},
    {NotificationName::SendTrigVariable, "SendTrigVariable"},
    {NotificationName::browserLayoutDidChange, "browserLayoutDidChange"},
    {NotificationName::browserUpdateClipsPosition, "browserUpdateClipsPosition"},
    {NotificationName::refreshMainMenu, "refreshMainMenu"},
};
// One name is the beginning of the other, so code that tells them apart has to compare the whole
// string and not just a prefix.
const std::vector<Row> kDistributedNotificationNameRows{
    {DistributedNotificationName::FileShared, "com.corvalstone.fileShared"},
    {DistributedNotificationName::FileSharedAccepted, "com.corvalstone.fileSharedAccepted"},
};
// These are message values and not channel names. "RefreshGUI" is also a value of
// BrowserLayoutChange, so a message has a clear meaning only together with the channel it arrives
// on.
const std::vector<Row> kUpdateGUIMessageRows{
    {UpdateGUIMessage::RefreshGUI, "RefreshGUI"},
    {UpdateGUIMessage::AddNewClip, "AddNewClip"},
    {UpdateGUIMessage::DeleteClip, "DeleteClip"},
    {UpdateGUIMessage::UpdateEditClip, "UpdateEditClip"},
    {UpdateGUIMessage::Clip0, "Clip0"},
    {UpdateGUIMessage::UpdateSortMenu, "UpdateSortMenu"},
    {UpdateGUIMessage::StartSpeechRecording, "StartSpeechRecording"},
    {UpdateGUIMessage::StopSpeechRecording, "StopSpeechRecording"},
    {UpdateGUIMessage::CurrentSpeechRecording, "CurrentSpeechRecording"},
};
// "New Clip" is written with a blank, unlike the constant's name, and "UpdateGUI" is also the name
// of a notification channel. Neither string can be worked out from where it is used.
const std::vector<Row> kRefreshClipListColumnMessageRows{
    {RefreshClipListColumnMessage::NewClip, "New Clip"},
    {RefreshClipListColumnMessage::Delete, "Delete"},
    {RefreshClipListColumnMessage::UpdateGUI, "UpdateGUI"},
};
// The first message has the same text as the channel NotificationName::SidebarToggle. Changing one
// of the two does not change the other, so each has its own row.
const std::vector<Row> kSidebarToggleMessageRows{
    {SidebarToggleMessage::SidebarToggle, "SidebarToggle"},
    {SidebarToggleMessage::SidebarToggleRight, "SidebarToggleRight"},
};
// All four commands read the same as entries of MenuTitle, such as "New Clip Set" and "Rename".
// They are separate constants, so rewording a menu title must not be carried over to the command,
// and the rows here would show it if it were.
const std::vector<Row> kSelectClipSetCommandRows{
    {SelectClipSetCommand::NewClipSet, "New Clip Set"},
    {SelectClipSetCommand::Delete, "Delete"},
    {SelectClipSetCommand::Rename, "Rename"},
    {SelectClipSetCommand::Export, "Export"},
};
// The values tell the receiver which part of the layout changed, so two equal values would make
// two changes indistinguishable. That is why this table is checked for duplicates as well as for
// spelling.
const std::vector<Row> kBrowserLayoutChangeRows{
    {BrowserLayoutChange::RefreshGUI, "RefreshGUI"},
    {BrowserLayoutChange::Layout, "Layout"},
    {BrowserLayoutChange::Position, "Position"},
    {BrowserLayoutChange::Width, "Width"},
    {BrowserLayoutChange::Height, "Height"},
    {BrowserLayoutChange::Gap, "Gap"},
    {BrowserLayoutChange::RightFocusDirection, "RightFocusDirection"},
    {BrowserLayoutChange::LeftFocusDirection, "LeftFocusDirection"},
    {BrowserLayoutChange::UpFocusDirection, "UpFocusDirection"},
    {BrowserLayoutChange::DownFocusDirection, "DownFocusDirection"},
    {BrowserLayoutChange::Trigger, "Trigger"},
    {BrowserLayoutChange::TrigTitle, "TrigTitle"},
    {BrowserLayoutChange::AppIcon, "AppIcon"},
    {BrowserLayoutChange::ZoomScale, "ZoomScale"},
};
// Type identifiers are agreed with other programs, so their spelling is not free to change: a type
// that differs in one letter is simply a different type. The constants' short names give no hint
// of the text, as with RTFD, Font and Ruler, so each row has to be copied from the identifier
// itself.
const std::vector<Row> kClipboardTypeRows{
    {ClipboardType::String, "public.utf8-plain-text"},
    {ClipboardType::HTML, "public.html"},
    {ClipboardType::RTF, "public.rtf"},
    {ClipboardType::RTFD, "com.apple.flat-rtfd"},
    {ClipboardType::PDF, "com.adobe.pdf"},
    {ClipboardType::PNG, "public.png"},
    {ClipboardType::TIFF, "public.tiff"},
    {ClipboardType::URL, "public.url"},
    {ClipboardType::FileURL, "public.file-url"},
    {ClipboardType::TabularText, "public.utf8-tab-separated-values-text"},
    {ClipboardType::Color, "com.apple.cocoa.pasteboard.color"},
    {ClipboardType::Font, "com.apple.cocoa.pasteboard.character-formatting"},
    {ClipboardType::Ruler, "com.apple.cocoa.pasteboard.paragraph-formatting"},
    {ClipboardType::Sound, "com.apple.cocoa.pasteboard.sound"},
    {ClipboardType::MultipleTextSelection, "com.apple.cocoa.pasteboard.multiple-text-selection"},
    {ClipboardType::TextFinderOptions, "com.apple.cocoa.pasteboard.find-panel-search-options"},
    {ClipboardType::WebCustomData, "com.apple.WebKit.custom-pasteboard-data"},
    {ClipboardType::Concealed, "org.nspasteboard.ConcealedType"},
    {ClipboardType::AutoGenerated, "org.nspasteboard.AutoGeneratedType"},
    {ClipboardType::Transient, "org.nspasteboard.TransientType"},
    {ClipboardType::SVG, "public.svg-image"},
    {ClipboardType::RemoteClipboard, "com.apple.is-remote-clipboard"},
};
// The clipboard's name has no trailing blank, unlike MiscKey::ProductTitlePrefix, which is the
// same word with one. The two cannot stand in for each other.
const std::vector<Row> kglobalRows{
    {kPrivateClipboardName, "Tessarine"},
};
// Settings are looked up by these strings, so a changed spelling would leave a value stored under
// the old one unread. Several constants do not match their string: FrequentlyUsedEmoji holds
// "FREQUENTLY USED", UpdateFeedURL holds "SUFeedURL", DontShowSpeech holds an apostrophe and
// NoteSaveNoticeSuppressed holds "#SCHistoryJLT#NOTE". A new row therefore takes the text that is
// stored and not the constant's name. Renaming a constant is harmless to stored settings as long
// as its string stays.
const std::vector<Row> kDefaultsKeyRows{
    {DefaultsKey::PasteClipZero, "PasteClipZero"},
    {DefaultsKey::DeleteDuplicateClips, "DeleteDuplicateClips"},
    {DefaultsKey::PasteClipImmediately, "PasteClipImmediately"},
    {DefaultsKey::SingleClipPastingKey, "SingleClipPastingKey"},
    {DefaultsKey::MULTIPLEClipPastingKey, "MULTIPLEClipPastingKey"},
    {DefaultsKey::PastePlainText, "PastePlainText"},
    {DefaultsKey::ReduceDataTypes, "ReduceDataTypes"},
    {DefaultsKey::MoveLastPastedToZero, "MoveLastPastedToZero"},
    {DefaultsKey::ClipAppend, "ClipAppend"},
    {DefaultsKey::TriggerClip, "TriggerClip"},
    {DefaultsKey::TrigrPastePlainTxt, "TrigrPastePlainTxt"},
    {DefaultsKey::TrigrPasteFrmtTxt, "TrigrPasteFrmtTxt"},
    {DefaultsKey::TrigrSoundVolume, "TrigrSoundVolume"},
    {DefaultsKey::TrigrSoundName, "TrigrSoundName"},
    {DefaultsKey::TrigrSpaceKey, "TrigrSpaceKey"},
    {DefaultsKey::TrigrTabKey, "TrigrTabKey"},
    {DefaultsKey::TrigrReturnKey, "TrigrReturnKey"},
    {DefaultsKey::TrigrEnterKey, "TrigrEnterKey"},
    {DefaultsKey::InstantTrigger, "InstantTrigger"},
    {DefaultsKey::EmojiTrigger, "EmojiTrigger"},
    {DefaultsKey::ShowClipTitlePreview, "ShowClipTitlePreview"},
    {DefaultsKey::ShowClipTriggerPreview, "ShowClipTriggerPreview"},
    {DefaultsKey::ClipsMaxWidth, "ClipsMaxWidth"},
    {DefaultsKey::MenuLocation, "MenuLocation"},
    {DefaultsKey::SortMenu, "SortMenu"},
    {DefaultsKey::ClipsetColorize, "ClipsetColorize"},
    {DefaultsKey::ShowCopyOffAllKey, "ShowCopyOffAllKey"},
    {DefaultsKey::ShowCTRLShiftCMenu, "ShowCTRLShiftCMenu"},
    {DefaultsKey::ShowCTRLOptionCMenu, "ShowCTRLOptionCMenu"},
    {DefaultsKey::ShowCMDControlCMenu, "ShowCMDControlCMenu"},
    {DefaultsKey::ShowCMDCCMenu, "ShowCMDCCMenu"},
    {DefaultsKey::ShowPasteOffAllKey, "ShowPasteOffAllKey"},
    {DefaultsKey::ShowCTRLShiftVMenu, "ShowCTRLShiftVMenu"},
    {DefaultsKey::ShowCMDShiftVMenu, "ShowCMDShiftVMenu"},
    {DefaultsKey::ShowCMDControlVMenu, "ShowCMDControlVMenu"},
    {DefaultsKey::ShowCMDVVMenu, "ShowCMDVVMenu"},
    {DefaultsKey::ClipCommandToggle, "ClipCommandToggle"},
    {DefaultsKey::ShowTextClip, "ShowTextClip"},
    {DefaultsKey::ShowTextClipPreview, "ShowTextClipPreview"},
    {DefaultsKey::ShowImageClip, "ShowImageClip"},
    {DefaultsKey::ShowImageClipPreview, "ShowImageClipPreview"},
    {DefaultsKey::ShowURLClip, "ShowURLClip"},
    {DefaultsKey::ShowURLClipPreview, "ShowURLClipPreview"},
    {DefaultsKey::ShowPDFClip, "ShowPDFClip"},
    {DefaultsKey::ShowPDFClipPreview, "ShowPDFClipPreview"},
    {DefaultsKey::ShowCSVClip, "ShowCSVClip"},
    {DefaultsKey::ShowCSVClipPreview, "ShowCSVClipPreview"},
    {DefaultsKey::ShowPasswordClip, "ShowPasswordClip"},
    {DefaultsKey::ShowPasswordClipPreview, "ShowPasswordClipPreview"},
    {DefaultsKey::ShowConcealedClip, "ShowConcealedClip"},
    {DefaultsKey::ShowConcealedClipPreview, "ShowConcealedClipPreview"},
    {DefaultsKey::ShowAutogeneratedClip, "ShowAutogeneratedClip"},
    {DefaultsKey::ShowAutogeneratedClipPreview, "ShowAutogeneratedClipPreview"},
    {DefaultsKey::ShowTransientClip, "ShowTransientClip"},
    {DefaultsKey::ShowTransientClipPreview, "ShowTransientClipPreview"},
    {DefaultsKey::CopySound, "CopySound"},
    {DefaultsKey::PasteSound, "PasteSound"},
    {DefaultsKey::MultiplePasteSound, "MultiplePasteSound"},
    {DefaultsKey::ClipSound, "ClipSound"},
    {DefaultsKey::TessarineSound, "TessarineSound"},
    {DefaultsKey::SoundVolume, "SoundVolume"},
    {DefaultsKey::DeleteImage, "DeleteImage"},
    {DefaultsKey::ImageSizeLimit, "ImageSizeLimit"},
    {DefaultsKey::ClipNo, "ClipNo"},
    {DefaultsKey::ClipSetLimit, "ClipSetLimit"},
    {DefaultsKey::ClipsLimit, "ClipsLimit"},
    {DefaultsKey::ScriptClipZero, "ScriptClipZero"},
    {DefaultsKey::ScriptClipImmediately, "ScriptClipImmediately"},
    {DefaultsKey::EmojiClipZero, "EmojiClipZero"},
    {DefaultsKey::EmojiClipImmediately, "EmojiClipImmediately"},
    {DefaultsKey::scripts, "scripts"},
    {DefaultsKey::FrequentlyUsedEmoji, "FREQUENTLY USED"},
    {DefaultsKey::CollectionSize, "CollectionSize"},
    {DefaultsKey::FirstTimeOnly, "FirstTimeOnly"},
    {DefaultsKey::LastBackupDate, "LastBackupDate"},
    {DefaultsKey::BackupDirPath, "BackupDirPath"},
    {DefaultsKey::BackupAuto, "BackupAuto"},
    {DefaultsKey::BackupManual, "BackupManual"},
    {DefaultsKey::LineLayout, "LineLayout"},
    {DefaultsKey::CircularLayout, "CircularLayout"},
    {DefaultsKey::SpreadSheetLayout, "SpreadSheetLayout"},
    {DefaultsKey::SineWaveLayout, "SineWaveLayout"},
    {DefaultsKey::CBBoxWidth, "CBBoxWidth"},
    {DefaultsKey::CBBoxHeight, "CBBoxHeight"},
    {DefaultsKey::CBBoxGap, "CBBoxGap"},
    {DefaultsKey::CBPairSquare, "CBPairSquare"},
    {DefaultsKey::CBAppTrigger, "CBAppTrigger"},
    {DefaultsKey::CBAppTitle, "CBAppTitle"},
    {DefaultsKey::CBAppIcon, "CBAppIcon"},
    {DefaultsKey::CBNoOfChars, "CBNoOfChars"},
    {DefaultsKey::CBShowBackground, "CBShowBackground"},
    {DefaultsKey::CBShowFrontmost, "CBShowFrontmost"},
    {DefaultsKey::CBCloseBrowser, "CBCloseBrowser"},
    {DefaultsKey::ZeroXSize, "ZeroXSize"},
    {DefaultsKey::OneXSize, "OneXSize"},
    {DefaultsKey::TwoXSize, "TwoXSize"},
    {DefaultsKey::FourXSize, "FourXSize"},
    {DefaultsKey::EightXSize, "EightXSize"},
    {DefaultsKey::CursorAgainstSide, "CursorAgainstSide"},
    {DefaultsKey::CursorTouchSide, "CursorTouchSide"},
    {DefaultsKey::BrowserHotKeyStatus, "BrowserHotKeyStatus"},
    {DefaultsKey::OpenAtLogin, "OpenAtLogin"},
    {DefaultsKey::ShowInDock, "ShowInDock"},
    {DefaultsKey::SaveClips, "SaveClips"},
    {DefaultsKey::ExcludedAppsList, "ExcludedAppsList"},
    {DefaultsKey::UpdateCheckInterval, "SUScheduledCheckInterval"},
    {DefaultsKey::AutomaticUpdateChecks, "SUEnableAutomaticChecks"},
    {DefaultsKey::UpdateFeedURL, "SUFeedURL"},
    {DefaultsKey::UpdateLastCheckTime, "SULastCheckTime"},
    {DefaultsKey::iCloudStatus, "iCloudStatus"},
    {DefaultsKey::ShareLinkLimit, "ShareLinkLimit"},
    {DefaultsKey::QzSharedLink, "QzSharedLink"},
    {DefaultsKey::SBDeveloperFeedURL, "SBDeveloperFeedURL"},
    {DefaultsKey::SBConsumerFeedURL, "SBConsumerFeedURL"},
    {DefaultsKey::SCHistoryFTOnly, "SCHistoryFTOnly"},
    {DefaultsKey::DelClipSet, "DelClipSet"},
    {DefaultsKey::DontShowSpeech, "Don'tShowSpeech"},
    {DefaultsKey::NoteSaveNoticeSuppressed, "#SCHistoryJLT#NOTE"},
    {DefaultsKey::ToggleStatus, "ToggleStatus"},
    {DefaultsKey::favorites_source, "favorites_source"},
    {DefaultsKey::favorites_goal, "favorites_goal"},
    {DefaultsKey::SwitchState, "SwitchState"},
    {DefaultsKey::quickPasteTitle, "quickPasteTitle"},
};
// These are values and not keys. TopCenter holds a slash, "Top/Center", so its text cannot be
// formed from the constant's name.
const std::vector<Row> kCursorSideRows{
    {CursorSide::Right, "Right"},
    {CursorSide::Left, "Left"},
    {CursorSide::Bottom, "Bottom"},
    {CursorSide::TopCenter, "Top/Center"},
};
// Each text equals its constant's name, but the row still matters: renaming the constant together
// with its string would otherwise go unnoticed.
const std::vector<Row> kSortMenuValueRows{
    {SortMenuValue::SortAlphabetically, "SortAlphabetically"},
    {SortMenuValue::SortByDate, "SortByDate"},
    {SortMenuValue::SortByPosition, "SortByPosition"},
};
// Besides keys this table holds ProductTitlePrefix, whose last character is a blank. An editor or
// a tidy-up that strips it would join the product name to whatever follows.
const std::vector<Row> kMiscKeyRows{
    {MiscKey::IsDefaultKeysSet, "IsDefaultKeysSet"},
    {MiscKey::ProductTitlePrefix, "Tessarine "},
    {MiscKey::ShowMenuByType, "ShowMenuByType"},
    {MiscKey::OfflineDeletedClipsets, "OfflineDeletedClipsets"},
    {MiscKey::OfflineDeletedClips, "OfflineDeletedClips"},
};
// Several names differ in a few letters only, such as ClipCopiesCount and ClipCopiedCharsCount.
// Mixing up two of them would swap counters without any error, and the row for each constant is
// what shows it.
const std::vector<Row> kStatsKeyRows{
    {StatsKey::ClipCopiesCount, "ClipCopiesCount"},
    {StatsKey::ClipPastesCount, "ClipPastesCount"},
    {StatsKey::ClipCopiedCharsCount, "ClipCopiedCharsCount"},
    {StatsKey::ClipPastedCharsCount, "ClipPastedCharsCount"},
    {StatsKey::PicturesClipCount, "PicturesClipCount"},
    {StatsKey::EmojisPastedCount, "EmojisPastedCount"},
    {StatsKey::TriggersCount, "TriggersCount"},
    {StatsKey::TriggerCharCount, "TriggerCharCount"},
    {StatsKey::ActionUsedCount, "ActionUsedCount"},
};
// The order of these rows matters, unlike in the tables that are only compared row by row: the hot
// key test walks them by index beside a second list. The spelling varies between HotKey and HOTKEY
// and has to be kept as it stands.
const std::vector<Row> kHotKeyIDRows{
    {HotKeyID::TessarineOpenArchMenuLocKey, "TessarineOpenArchMenuLocKey"},
    {HotKeyID::TessarineOpenMenuLocKey, "TessarineOpenMenuLocKey"},
    {HotKeyID::TessarineClearHotKey, "TessarineClearHotKey"},
    {HotKeyID::TessarineOCRHotKey, "TessarineOCRHotKey"},
    {HotKeyID::TessarineEmojiHotKey, "TessarineEmojiHotKey"},
    {HotKeyID::TessarineAIHotKey, "TessarineAIHotKey"},
    {HotKeyID::TessarinePasteHotKey, "TessarinePasteHotKey"},
    {HotKeyID::ClipSet, "Clip Set"},
    {HotKeyID::ClipAppend, "ClipAppend"},
    {HotKeyID::ClipBrowser, "ClipBrowser"},
    {HotKeyID::SingleClipHotKey, "SingleClipHotKey"},
    {HotKeyID::MultipleClipHotKey, "MultipleClipHotKey"},
    {HotKeyID::CtrlShiftCHotKey, "CtrlShiftCHotKey"},
    {HotKeyID::CtrlOptionCHOTKEY, "CtrlOptionCHOTKEY"},
    {HotKeyID::CmdCtrlCHOTKEY, "CmdCtrlCHOTKEY"},
    {HotKeyID::CopyHOTKEY, "CopyHOTKEY"},
    {HotKeyID::CtrlShiftVHotKey, "CtrlShiftVHotKey"},
    {HotKeyID::CMDShiftVHotKey, "CMDShiftVHotKey"},
    {HotKeyID::CmdCtrlVHOTKEY, "CmdCtrlVHOTKEY"},
};
// Whole sentences are compared, including punctuation and line breaks, so a change of wording has
// to be made in the constant and here. Numbers such as 290, 770 and 250 are plain text in this
// table; the rows check what the user reads and not the limits applied elsewhere.
const std::vector<Row> kAlertTextRows{
    {AlertText::ClipsWidthRange, "Clips width must be 290 or greater and 770 or less."},
    {AlertText::MaxClipNoRange, "Max Clip no must be 1 or greater."},
    {AlertText::ImageSizeRange, "Image size must be 1 MB or greater and less than 100 MB."},
    {AlertText::EnterScriptName, "Please enter script name."},
    {AlertText::AlreadyRunning, "Tessarine App is already running"},
    {AlertText::EnterFolderName, "Please enter folder name."},
    {AlertText::EnableAccessibility, "Please enable accessibilty permission."},
    {AlertText::DeleteAllHistoryClips, "This will delete all History Clips.\n\nDo you want to proceed?\n"},
    {AlertText::DeleteAllFavoriteClips, "This will delete all Favorite Clips.\n\nDo you want to proceed?\n"},
    {AlertText::DeleteAllClipSets, "Are you sure you want to delete 'All Clip Sets'? This cannot be undone. We recommend backing up first."},
    {AlertText::ReplaceAllScripts, "This deletes every stored script, for good: there are no default scripts to take their place. Back up any script you want to keep before continuing."},
    {AlertText::AllDataImported, "All data imported successfully."},
    {AlertText::NoClipFileToImport, "No clip file exist for importing"},
    {AlertText::ClipsExported, "Clips exported successfully"},
    {AlertText::Exported, "Exported successfully"},
    {AlertText::RestartToUseCloud, "Tessarine will now restart to begin using iCloud"},
    {AlertText::RestartToStopCloud, "Tessarine will now restart to stop using iCloud"},
    {AlertText::EmptyEmojiText, "Emoji text cannot be empty."},
    {AlertText::CloseClipManagerWindows, "Do you want to close existing Clip Manager Windows?"},
    {AlertText::CannotDeleteItem, "There is something wrong. Cannot delete this item."},
    {AlertText::SyncNeedsRestart, "There is something wrong regarding syncing. App need to run again to correclty sync data."},
    {AlertText::TurnSyncOn, "Do you want to turn the Cloud syncing ON. After turning it ON your all Clipsets and Clips will be saved on Cloud. Do you want to continue?"},
    {AlertText::TurnSyncOff, "Do you want to turn the Cloud syncing OFF. After turning it OFF your all Clipsets and Clips will not be saved on Cloud. Do you want to continue?"},
    {AlertText::VersionNumberCopied, "Version Number Copied"},
    {AlertText::ClipSetNeedsName, "Cannot create a Clip Set without any name. Please choose a suitable name for Clip Set."},
    {AlertText::CannotShowAppList, "Cannot show app list. There is something wrong."},
    {AlertText::ClipsLimitNeedsMemory, "Increasing clips limit required more Memory for app to work smoothly."},
    {AlertText::ClipLimitReached, "Error: Cannot add new Clip. You have reached the maximum no of allowed Clips."},
    {AlertText::ClipSetLimitReached, "Error: Cannot add new Clip Set. You have reached the maximum number of allowed Clip Sets. You can change the limit from preferences advanced:limits tab."},
    {AlertText::ClipSetImportLimitReached, "You have reached the maximum allowed limit of 250 Clip Sets. You cannot import new Clip Sets. To import new Clip Sets either remove the existing Clip Sets or contact Corvalstone Support."},
    {AlertText::ClipSetCreateLimitReached, "You have reached the maximum allowed limit of 250 Clip Sets. You cannot add new Clip Sets. To create new Clip Sets either remove the existing Clip Sets or contact Corvalstone Support."},
};
// Each title repeats the full prefix "Tessarine Preferences - ", so a change to that prefix
// touches all rows. ScriptTools is shown with a blank, "Script Tools".
const std::vector<Row> kPrefsTitleRows{
    {PrefsTitle::System, "Tessarine Preferences - System"},
    {PrefsTitle::General, "Tessarine Preferences - General"},
    {PrefsTitle::HotKeys, "Tessarine Preferences - HotKeys"},
    {PrefsTitle::Exclude, "Tessarine Preferences - Exclude"},
    {PrefsTitle::Sync, "Tessarine Preferences - Sync"},
    {PrefsTitle::Advanced, "Tessarine Preferences - Advanced"},
    {PrefsTitle::Share, "Tessarine Preferences - Share"},
    {PrefsTitle::About, "Tessarine Preferences - About"},
    {PrefsTitle::Stats, "Tessarine Preferences - Stats"},
    {PrefsTitle::ScriptTools, "Tessarine Preferences - Script Tools"},
};
// These texts are for display, so blanks, the slash in "Grab/OCR Text" and the three dots of
// "Other..." count. The emoji title is missing on purpose: its first character lies outside
// Latin-1, which this table cannot express.
const std::vector<Row> kMenuTitleRows{
    {MenuTitle::NewClipSet, "New Clip Set"},
    {MenuTitle::NewClip, "New Clip"},
    {MenuTitle::Delete, "Delete"},
    {MenuTitle::Import, "Import"},
    {MenuTitle::Rename, "Rename"},
    {MenuTitle::Export, "Export"},
    {MenuTitle::GrabOCRText, "Grab/OCR Text"},
    {MenuTitle::PasteAsPlainText, "Paste as Plain Text"},
    {MenuTitle::SaveToCloud, "Save to Cloud"},
    {MenuTitle::Other, "Other..."},
    {MenuTitle::MoveToClipSet, "Move To Clip Set"},
};
// The rows are of three kinds. DefaultHost ends without a slash and the paths after it begin with
// one, so joining them gives exactly one slash. The ManualSection entries begin with "#" and are
// fragments that only make sense behind a page. AccessibilityPane, ShareProduct and
// SymbolCharacters are complete with their own scheme and need no host in front.
const std::vector<Row> kWebLinkRows{
    {WebLink::DefaultHost, "https://www.corvalstone.com"},
    {WebLink::ChangeLog, "/tessarine/#changelog"},
    {WebLink::Manual, "/tessarine-for-mac-manual/"},
    {WebLink::ManualPage, "/tessarine-for-mac-manual-page/"},
    {WebLink::Product, "/product/tessarine/"},
    {WebLink::Support, "/contact-tech-support/"},
    {WebLink::About, "/about-tessarine/"},
    {WebLink::Legal, "/legal/"},
    {WebLink::StandardEULA, "/legal/internet-services/itunes/dev/stdeula/"},
    {WebLink::ManualSection::ClipBrowser, "#Clip-Browser"},
    {WebLink::ManualSection::Backup, "#Backup"},
    {WebLink::ManualSection::SystemPrefs, "#System-Prefs"},
    {WebLink::ManualSection::GeneralPrefs, "#General-Prefs"},
    {WebLink::ManualSection::HotKeys, "#HotKeys"},
    {WebLink::ManualSection::Exclude, "#Exclude"},
    {WebLink::ManualSection::ClipsPrefs, "#Clips-Prefs"},
    {WebLink::ManualSection::ClipBrowserPrefs, "#Clip-Browser-Prefs"},
    {WebLink::ManualSection::ClipTypesPrefs, "#Clip-Types-Prefs"},
    {WebLink::ManualSection::MenuPrefs, "#Menu-Prefs"},
    {WebLink::ManualSection::SoundPrefs, "#Sound-Prefs"},
    {WebLink::ManualSection::EmojiPrefs, "#Emoji-Prefs"},
    {WebLink::ManualSection::Reset, "#Reset"},
    {WebLink::ManualSection::Limits, "#Limits"},
    {WebLink::ManualSection::ClipManager, "#Clip-Manager"},
    {WebLink::ManualSection::TessarineCopy, "#Tessarine-Copy"},
    {WebLink::ManualSection::TessarinePaste, "#Tessarine-Paste"},
    {WebLink::ManualSection::ShareFilesFromCloud, "#Share-Files-from-iCloud-with-Link"},
    {WebLink::AccessibilityPane, "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"},
    {WebLink::ShareProduct, "https://www.corvalstone.com/tessarine/"},
    {WebLink::SymbolCharacters, "https://unicode.org/charts/"},
};
// clang-format on

void expectExact(const std::vector<Row>& rows)
{
    // The checks use EXPECT and not ASSERT, so one run reports each row that differs instead of
    // stopping at the first.
    for (const Row& row : rows) {
        const QByteArray expected(row.expected);
        // The bytes are taken with the view's own length, while the expected array ends at its
        // terminating zero. A constant with a wrong length, or with a stray zero inside, therefore
        // fails although its visible beginning matches.
        EXPECT_EQ(QByteArray(row.actual.data(), row.actual.size()), expected);
        // This repeats the comparison after conversion to QString, the form in which text is
        // handed around. Latin-1 maps each byte to one character, so both sides convert without
        // loss.
        EXPECT_EQ(QString(row.actual), QString::fromLatin1(expected));
    }
}

void expectDistinct(const std::vector<Row>& rows)
{
    // The set lives for one call, so only strings within the given table are compared. To check
    // several tables against each other, the caller has to join them first. Comparison is
    // case-sensitive: "SaveClip" and "saveClip" would count as different.
    QSet<QString> seen;
    for (const Row& row : rows) {
        const QString text(row.actual);
        // The shared string is printed, since the row alone would not show which text occurs
        // twice. The second and later occurrences are reported, not the first.
        EXPECT_FALSE(seen.contains(text)) << "two constants share " << qPrintable(text);
        seen.insert(text);
    }
}

} // namespace

TEST(VocabularyTest, NotificationChannelsAreExact)
{
    expectExact(kNotificationNameRows);
    // Two channels with the same name would receive each other's notifications, so exact spelling
    // alone is not enough.
    expectDistinct(kNotificationNameRows);
    // A row deleted by accident would otherwise just shrink the check. A new constant needs a row
    // of its own, and this count goes up with it.
    EXPECT_EQ(kNotificationNameRows.size(), 15u);
    expectExact(kDistributedNotificationNameRows);
}

TEST(VocabularyTest, NotificationMessagesAreExact)
{
    expectExact(kUpdateGUIMessageRows);
    expectExact(kRefreshClipListColumnMessageRows);
    expectExact(kSidebarToggleMessageRows);
    expectExact(kSelectClipSetCommandRows);
    expectExact(kBrowserLayoutChangeRows);
    // Only this message table is checked for duplicates here; the ones above are compared for
    // spelling alone.
    expectDistinct(kBrowserLayoutChangeRows);
    EXPECT_EQ(kBrowserLayoutChangeRows.size(), 14u);
}

TEST(VocabularyTest, ChannelNamesKeepTheirCase)
{
    // Names with a small and a capital first letter exist side by side. Matching is by exact text,
    // so making them uniform would cut a sender off from its receivers.
    EXPECT_NE(QString(NotificationName::refreshMainMenu), QStringLiteral("RefreshMainMenu"));
    // front() needs a non-empty string; the name's exact text is checked in the channel test
    // above.
    EXPECT_TRUE(QString(NotificationName::browserLayoutDidChange).front().isLower());
    EXPECT_TRUE(QString(NotificationName::UpdateGUI).front().isUpper());
}

TEST(VocabularyTest, ClipboardTypesAreExact)
{
    expectExact(kClipboardTypeRows);
    // Data offered under two types with the same identifier could not be told apart, so each type
    // must have its own.
    expectDistinct(kClipboardTypeRows);
    expectExact(kglobalRows);
}

TEST(VocabularyTest, SettingsKeysAreExactAndDistinct)
{
    expectExact(kDefaultsKeyRows);
    // Two settings with one key would overwrite each other's value, which exact spelling alone
    // does not rule out.
    expectDistinct(kDefaultsKeyRows);
    expectExact(kCursorSideRows);
    expectExact(kSortMenuValueRows);
    expectExact(kMiscKeyRows);
    expectExact(kStatsKeyRows);
    EXPECT_EQ(kStatsKeyRows.size(), 9u);
    // The product prefix keeps its trailing blank.
    EXPECT_EQ(QString(MiscKey::ProductTitlePrefix), QStringLiteral("Tessarine "));

    // The table is copied so that it can be extended; the rows only hold pointers into constant
    // text, so the copy stays valid and the original is left as it was.
    std::vector<Row> all = kDefaultsKeyRows;
    // The loop goes over pointers, so the two tables are not copied into the list first. The
    // tables of values, kCursorSideRows and kSortMenuValueRows, stay out, because a value may
    // repeat a key's text without a clash.
    for (const auto* table : {&kMiscKeyRows, &kStatsKeyRows})
        all.insert(all.end(), table->begin(), table->end());
    // This second pass finds a clash between tables, for example a counter named like a setting,
    // which the check of kDefaultsKeyRows alone cannot see.
    expectDistinct(all);
}

TEST(VocabularyTest, EveryTabledSettingsKeyIsDefined)
{
    // The keys of the settings store as the vocabulary tables them, in case
    // order; the last three are the values of "CursorAgainstSide".
    const char* tabled[] = {"PasteClipZero",
                            "DeleteDuplicateClips",
                            "PasteClipImmediately",
                            "SingleClipPastingKey",
                            "MULTIPLEClipPastingKey",
                            "PastePlainText",
                            "ReduceDataTypes",
                            "MoveLastPastedToZero",
                            "ClipAppend",
                            "TriggerClip",
                            "TrigrPastePlainTxt",
                            "TrigrPasteFrmtTxt",
                            "TrigrSoundVolume",
                            "TrigrSoundName",
                            "TrigrSpaceKey",
                            "TrigrReturnKey",
                            "InstantTrigger",
                            "ShowClipTitlePreview",
                            "ShowClipTriggerPreview",
                            "ShowCopyOffAllKey",
                            "ShowCTRLShiftCMenu",
                            "ShowCTRLOptionCMenu",
                            "ShowCMDControlCMenu",
                            "ShowCMDCCMenu",
                            "ShowPasteOffAllKey",
                            "ShowCTRLShiftVMenu",
                            "ShowCMDShiftVMenu",
                            "ShowCMDControlVMenu",
                            "ClipCommandToggle",
                            "ShowTextClipPreview",
                            "ShowImageClip",
                            "ShowImageClipPreview",
                            "ShowURLClip",
                            "ShowURLClipPreview",
                            "ShowPDFClip",
                            "ShowPDFClipPreview",
                            "ShowCSVClip",
                            "ShowCSVClipPreview",
                            "ShowPasswordClip",
                            "ShowPasswordClipPreview",
                            "ShowConcealedClip",
                            "ShowConcealedClipPreview",
                            "ShowAutogeneratedClip",
                            "ShowAutogeneratedClipPreview",
                            "ShowTransientClip",
                            "ShowTransientClipPreview",
                            "ClipsetColorize",
                            "PasteSound",
                            "MultiplePasteSound",
                            "ClipSound",
                            "TessarineSound",
                            "ImageSizeLimit",
                            "ClipNo",
                            "ScriptClipZero",
                            "ScriptClipImmediately",
                            "EmojiClipZero",
                            "EmojiClipImmediately",
                            "LastBackupDate",
                            "BackupDirPath",
                            "CircularLayout",
                            "SpreadSheetLayout",
                            "SineWaveLayout",
                            "CBBoxGap",
                            "CBPairSquare",
                            "CBShowBackground",
                            "CBShowFrontmost",
                            "OneXSize",
                            "CursorAgainstSide",
                            "CursorTouchSide",
                            "BrowserHotKeyStatus",
                            "Right",
                            "Left",
                            "Bottom"};
    // The set is filled from the constants themselves and not from the expected spellings, so a
    // key counts as defined only if the program really holds it.
    QSet<QString> defined;
    // The cursor side values are included because the list above ends with three of them: "Right",
    // "Left" and "Bottom".
    for (const auto* table : {&kDefaultsKeyRows, &kCursorSideRows})
        for (const Row& row : *table)
            defined.insert(QString(row.actual));
    // Fixes the length of the list itself, so a key that drops out of it by accident is noticed.
    EXPECT_EQ(std::size(tabled), 73u);
    // The check runs in one direction only: every listed key must be defined, but further
    // constants are allowed. "TrigrTabKey" and "Top/Center", for instance, are defined without
    // being listed.
    for (const char* key : tabled)
        EXPECT_TRUE(defined.contains(QString::fromLatin1(key))) << key;
}

TEST(VocabularyTest, HotKeyIdentifiersAreExactInCaseOrder)
{
    const char* tabled[] = {"TessarineOpenArchMenuLocKey",
                            "TessarineOpenMenuLocKey",
                            "TessarineClearHotKey",
                            "TessarineOCRHotKey",
                            "TessarineEmojiHotKey",
                            "TessarineAIHotKey",
                            "TessarinePasteHotKey",
                            "Clip Set",
                            "ClipAppend",
                            "ClipBrowser",
                            "SingleClipHotKey",
                            "MultipleClipHotKey",
                            "CtrlShiftCHotKey",
                            "CtrlOptionCHOTKEY",
                            "CmdCtrlCHOTKEY",
                            "CopyHOTKEY",
                            "CtrlShiftVHotKey",
                            "CMDShiftVHotKey",
                            "CmdCtrlVHOTKEY"};
    // This has to stop the test, because the loop below uses one index for both lists and would
    // read past the end of a shorter table.
    ASSERT_EQ(kHotKeyIDRows.size(), std::size(tabled));
    // Comparing by index checks the order too: "Clip Set" has to be at index 7. Two swapped rows
    // would still pass expectExact but fail here.
    for (std::size_t i = 0; i < std::size(tabled); ++i)
        EXPECT_EQ(QString(kHotKeyIDRows[i].actual), QString::fromLatin1(tabled[i]));
    // The two endings are easily taken for a slip and made uniform. These lines state the
    // difference outright, so such a change fails with a clear message.
    EXPECT_NE(QString(HotKeyID::CtrlOptionCHOTKEY), QStringLiteral("CtrlOptionCHotKey"));
    EXPECT_NE(QString(HotKeyID::CtrlShiftCHotKey), QStringLiteral("CtrlShiftCHOTKEY"));
    expectExact(kHotKeyIDRows);
}

TEST(VocabularyTest, AlertTextsAndTitlesAreExact)
{
    expectExact(kAlertTextRows);
    // Two constants with the same text would point to a copied entry whose wording was never
    // adapted. The near twins, such as the import and the create limit, differ in a few words and
    // pass.
    expectDistinct(kAlertTextRows);
    EXPECT_EQ(kAlertTextRows.size(), 31u);
    // The same text is written out again to show that the blank line in the middle and the line
    // break at the end survive the conversion to QString.
    EXPECT_EQ(QString(AlertText::DeleteAllHistoryClips),
              QStringLiteral("This will delete all History Clips.\n\nDo you want to proceed?\n"));
    expectExact(kPrefsTitleRows);
    // One row for each of the ten titles; a new title needs a row here and a higher count.
    EXPECT_EQ(kPrefsTitleRows.size(), 10u);
    expectExact(kMenuTitleRows);
    EXPECT_EQ(kMenuTitleRows.size(), 11u); // and the emoji title below
}

TEST(VocabularyTest, EmojiMenuTitleIsSlightlySmilingFaceAndText)
{
    const QString title = MenuTitle::emoji();
    // The title is compared by code points because the face takes two UTF-16 code units, so
    // indexing the QString would yield half of it.
    const auto codePoints = title.toUcs4();
    // One face, one blank, five letters and three dots make 10 code points, while title.size()
    // would be 11. The test stops here on a mismatch, as the next line reads the first element.
    ASSERT_EQ(codePoints.size(), 10);
    EXPECT_EQ(codePoints[0], 0x1F642u);
    // Position 2 is a code unit offset: it skips the surrogate pair of the face and leaves the
    // blank in front of "Emoji".
    EXPECT_EQ(title.mid(2), QStringLiteral(" Emoji..."));
}

TEST(VocabularyTest, WebLinksAreExact)
{
    expectExact(kWebLinkRows);
    // With one argument the path is joined to DefaultHost. This path already contains a "#", which
    // has to come out as the fragment mark of the finished address.
    EXPECT_EQ(WebLink::url(WebLink::ChangeLog).toString(),
              QStringLiteral("https://www.corvalstone.com/tessarine/#changelog"));
    // A section is appended to ManualPage and not to Manual. The two paths differ only by "-page",
    // so a mix-up would be hard to see in the result.
    EXPECT_EQ(WebLink::manualSectionUrl(WebLink::ManualSection::Backup).toString(),
              QStringLiteral("https://www.corvalstone.com/tessarine-for-mac-manual-page/#Backup"));
    // The second argument replaces the default host, including its scheme, and the path is
    // appended unchanged.
    EXPECT_EQ(WebLink::url(WebLink::Legal, QLatin1StringView{"http://example.test"}).toString(),
              QStringLiteral("http://example.test/legal/"));
}

TEST(VocabularyTest, ClipConstantsKeepTheirCodesAndStrings)
{
    // The position in this list is the code: "MacOS" is 0, "Unknown" is 9 and "SVG" is 13. New
    // entries therefore go to the end; one put in the middle would shift the codes of those after
    // it.
    const char* tabled[] = {"MacOS",
                            "iOS",
                            "URL",
                            "Text",
                            "Image",
                            "Pdf",
                            "CSV",
                            "History",
                            "Favorites",
                            "Unknown",
                            "SystemClip",
                            "Ziv Od Ore Veze Dudevor",
                            "Old Ra Dav Clip Archive",
                            "SVG"};
    // Stops on a difference in length, so the loop only casts codes that have an entry on both
    // sides.
    ASSERT_EQ(kClipConstantRawValues.size(), std::size(tabled));
    for (int code = 0; code < int(std::size(tabled)); ++code) {
        const auto constant = static_cast<ClipConstant>(code);
        // Both directions are checked for each code. From code to text shows that the string sits
        // at the right position, and from text to code shows that reading it back leads to the
        // same constant and not to another with equal text.
        EXPECT_EQ(QString(rawValue(constant)), QString::fromLatin1(tabled[code]));
        EXPECT_EQ(clipConstantFromRawValue(QString::fromLatin1(tabled[code])), constant);
    }
    // The named strings are defined apart from the codes, so they are compared once more with the
    // same spellings. A kind changed in one place only would no longer match.
    EXPECT_EQ(QString(ClipKind::Pdf), QStringLiteral("Pdf"));
    EXPECT_EQ(QString(ClipSetName::Favorites), QStringLiteral("Favorites"));
    EXPECT_EQ(QString(ClipKind::Unknown), QStringLiteral("Unknown"));
    EXPECT_EQ(QString(kSystemClipName), QStringLiteral("SystemClip"));
    // Kinds are compared exactly.
    EXPECT_FALSE(clipConstantFromRawValue(u"PDF").has_value());
    // The stored form is "History"; a small first letter is another text and gives no value.
    EXPECT_FALSE(clipConstantFromRawValue(u"history").has_value());
    // Unrecognised text, the empty one included, yields no value. It is not mapped to the constant
    // Unknown, which has a string of its own, so a caller has to deal with the missing value.
    EXPECT_FALSE(clipConstantFromRawValue(u"").has_value());
}

TEST(VocabularyTest, DateVariablesPairNamesWithPatterns)
{
    // Each entry is a name followed by its pattern, in the order of kDateVariables. The combined
    // forms are the date pattern, a blank and the 24-hour time, as in "%M/%d/%yy HH:mm". The US
    // and world forms differ only in the order of day and month, so swapping them would still give
    // believable dates.
    const char* expected[][2] = {
        {"Date (US)", "%M/%d/%yy"},
        {"Date (World)", "%d/%M/%yy"},
        {"Time (12 hour)", "h:mm"},
        {"Time (24 hour)", "HH:mm"},
        {"Date&Time (US)", "%M/%d/%yy HH:mm"},
        {"Date&Time (World)", "%d/%M/%yy HH:mm"},
        {"Year Short", "%yy"},
        {"Year Long", "%yyyy"},
        {"Month Short", "%M"},
        {"Month", "%MM"},
        {"day", "%d"},
    };
    // Has to stop the test on a mismatch, since the loop runs to the length of kDateVariables and
    // indexes the list above with it.
    ASSERT_EQ(kDateVariables.size(), std::size(expected));
    for (std::size_t i = 0; i < kDateVariables.size(); ++i) {
        // Name and pattern are compared at the same index, so a correct name beside its
        // neighbour's pattern fails. Case counts as well: "day" begins with a small letter, unlike
        // the other names.
        EXPECT_EQ(QString(kDateVariables[i].name), QString::fromLatin1(expected[i][0]));
        EXPECT_EQ(QString(kDateVariables[i].pattern), QString::fromLatin1(expected[i][1]));
    }
}

TEST(VocabularyTest, DateFormatsAreExact)
{
    // The largest unit comes first and each has a fixed width, so folder names sort by time. Dots
    // separate the time parts instead of colons, which some file systems do not accept in names.
    EXPECT_EQ(QString(DateFormat::FolderStamp), QStringLiteral("yyyy-MM-dd_HH.mm.ss"));
    // Capital MM is the month and small mm the minute, so changing the case would give a valid but
    // wrong text. This format and ClipDate differ only in the character between date and time, "-"
    // here and "," there.
    EXPECT_EQ(QString(DateFormat::LastBackup), QStringLiteral("MM/dd/yy-hh:mm a"));
    // This is the date part of LastBackup alone, so the two have to change together if they are to
    // agree.
    EXPECT_EQ(QString(DateFormat::LastBackupShort), QStringLiteral("MM/dd/yy"));
    // Fourteen digits without separators, from year down to second, so comparing two such texts as
    // strings also compares their times.
    EXPECT_EQ(QString(DateFormat::LegacyClipTime), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(QString(DateFormat::ClipDate), QStringLiteral("MM/dd/yy,hh:mm a"));
    // Month name, single-digit day and hour: the result varies in length and suits display, not
    // sorting.
    EXPECT_EQ(QString(DateFormat::NoteTitle), QStringLiteral("MMM d, yyyy h:mm a"));
}

TEST(VocabularyTest, ImageNoticeKeyCarriesTheVersion)
{
    // The version is part of the key, so each version has its own entry and a notice recorded for
    // one does not count for the next.
    EXPECT_EQ(imageSizeNoticeKey(u"1.2"), QStringLiteral("Tessarine-1.2"));
    // An empty version leaves the prefix with its dash, which is still a usable key, though the
    // same one for each run without a version.
    EXPECT_EQ(imageSizeNoticeKey(u""), QStringLiteral("Tessarine-"));
}
