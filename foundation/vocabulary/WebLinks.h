#pragma once

// The web pages the program opens in the browser. The host is configuration;
// the paths and anchors are fixed.

#include <QLatin1StringView>
#include <QUrl>

namespace WebLink {
inline constexpr QLatin1StringView DefaultHost{"https://www.corvalstone.com"};

inline constexpr QLatin1StringView ChangeLog{"/tessarine/#changelog"};
inline constexpr QLatin1StringView Manual{"/tessarine-for-mac-manual/"};
inline constexpr QLatin1StringView ManualPage{"/tessarine-for-mac-manual-page/"};
inline constexpr QLatin1StringView Product{"/product/tessarine/"};
inline constexpr QLatin1StringView Support{"/contact-tech-support/"};
inline constexpr QLatin1StringView About{"/about-tessarine/"};
inline constexpr QLatin1StringView Legal{"/legal/"};
inline constexpr QLatin1StringView StandardEULA{"/legal/internet-services/itunes/dev/stdeula/"};
// The program's own licence agreement, on the maker's site.
inline constexpr QLatin1StringView Licence{"/legal/tessarine-licence/"};

// Sections of the manual page.
namespace ManualSection {
inline constexpr QLatin1StringView ClipBrowser{"#Clip-Browser"};
inline constexpr QLatin1StringView Backup{"#Backup"};
inline constexpr QLatin1StringView SystemPrefs{"#System-Prefs"};
inline constexpr QLatin1StringView GeneralPrefs{"#General-Prefs"};
inline constexpr QLatin1StringView HotKeys{"#HotKeys"};
inline constexpr QLatin1StringView Exclude{"#Exclude"};
inline constexpr QLatin1StringView ClipsPrefs{"#Clips-Prefs"};
inline constexpr QLatin1StringView ClipBrowserPrefs{"#Clip-Browser-Prefs"};
inline constexpr QLatin1StringView ClipTypesPrefs{"#Clip-Types-Prefs"};
inline constexpr QLatin1StringView MenuPrefs{"#Menu-Prefs"};
inline constexpr QLatin1StringView SoundPrefs{"#Sound-Prefs"};
inline constexpr QLatin1StringView EmojiPrefs{"#Emoji-Prefs"};
inline constexpr QLatin1StringView Reset{"#Reset"};
inline constexpr QLatin1StringView Limits{"#Limits"};
inline constexpr QLatin1StringView ClipManager{"#Clip-Manager"};
inline constexpr QLatin1StringView TessarineCopy{"#Tessarine-Copy"};
inline constexpr QLatin1StringView TessarinePaste{"#Tessarine-Paste"};
inline constexpr QLatin1StringView ShareFilesFromCloud{"#Share-Files-from-iCloud-with-Link"};
} // namespace ManualSection

// Whole addresses.
inline constexpr QLatin1StringView AccessibilityPane{
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"};
inline constexpr QLatin1StringView ShareProduct{"https://www.corvalstone.com/tessarine/"};
inline constexpr QLatin1StringView SymbolCharacters{"https://unicode.org/charts/"};

// The address of a page: the host followed by a path (or a path and anchor).
QUrl url(QLatin1StringView path, QLatin1StringView host = DefaultHost);
// The address of a section of the manual page.
QUrl manualSectionUrl(QLatin1StringView anchor, QLatin1StringView host = DefaultHost);
} // namespace WebLink
