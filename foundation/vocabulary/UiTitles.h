#pragma once

// Titles of the preferences window per pane, texts of settings shown in more
// than one pane, and menu item titles.

#include <QLatin1StringView>
#include <QString>

namespace PrefsTitle {
inline constexpr QLatin1StringView System{"Tessarine Preferences - System"};
inline constexpr QLatin1StringView General{"Tessarine Preferences - General"};
inline constexpr QLatin1StringView HotKeys{"Tessarine Preferences - Hot Keys"};
inline constexpr QLatin1StringView Exclude{"Tessarine Preferences - Exclude"};
inline constexpr QLatin1StringView Sync{"Tessarine Preferences - Sync"};
inline constexpr QLatin1StringView Advanced{"Tessarine Preferences - Advanced"};
inline constexpr QLatin1StringView Share{"Tessarine Preferences - Share"};
inline constexpr QLatin1StringView About{"Tessarine Preferences - About"};
inline constexpr QLatin1StringView Stats{"Tessarine Preferences - Stats"};
inline constexpr QLatin1StringView ScriptTools{"Tessarine Preferences - Script Tools"};
} // namespace PrefsTitle

// The panes of the preferences window, in toolbar order.
namespace PrefsPane {
inline constexpr int System = 0;
inline constexpr int General = 1;
inline constexpr int HotKeys = 2;
inline constexpr int Exclude = 3;
inline constexpr int Sync = 4;
inline constexpr int Advanced = 5;
inline constexpr int Share = 6;
inline constexpr int ScriptTools = 7;
inline constexpr int About = 8;
inline constexpr int Stats = 9;
inline constexpr int Count = 10;
} // namespace PrefsPane

// Tabs of the General pane that other windows open.
namespace GeneralPrefsTab {
inline constexpr int ClipBrowser = 1;
// The tab the note window's settings button opens.
inline constexpr int NoteWindow = 6;
} // namespace GeneralPrefsTab

// Titles of windows shown in more than one place.
namespace WindowTitle {
inline constexpr QLatin1StringView AIChat{"Tessarine AI"};
inline constexpr QLatin1StringView SvgViewer{"SVG Viewer"};
} // namespace WindowTitle

// Texts of settings that more than one pane shows.
namespace SettingTitle {
// "ClipCommandToggle": the key pastes the newest History clip's text.
inline constexpr QLatin1StringView ClipCommandToggle{"Ctrl+Alt+V pastes clip 0 as plain text"};
} // namespace SettingTitle

namespace MenuTitle {
inline constexpr QLatin1StringView NewClipSet{"New Clip Set"};
inline constexpr QLatin1StringView NewClip{"New Clip"};
inline constexpr QLatin1StringView Delete{"Delete"};
inline constexpr QLatin1StringView Import{"Import"};
inline constexpr QLatin1StringView Rename{"Rename"};
inline constexpr QLatin1StringView Export{"Export"};
inline constexpr QLatin1StringView GrabOCRText{"Grab/OCR Text"};
inline constexpr QLatin1StringView PasteAsPlainText{"Paste as Plain Text"};
inline constexpr QLatin1StringView SaveToCloud{"Save to Cloud"};
inline constexpr QLatin1StringView Other{"Other..."};
inline constexpr QLatin1StringView MoveToClipSet{"Move To Clip Set"};
// What a row and a preview show of a concealed clip (a password) while
// "ShowPasswordClip" is off.
inline constexpr QLatin1StringView ConcealedClip{"** Concealed type **"};
// The emoji item: U+1F642, a blank, "Emoji" and three full stops (not Latin-1,
// hence a function).
QString emoji();
} // namespace MenuTitle
