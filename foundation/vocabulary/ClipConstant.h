#pragma once

// Clip kinds, the fixed clip-set names and the platform names. Every clip
// stores its kind as one of these strings (its category), and the fixed clip
// sets are found by these names, so the strings must never change.

#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <optional>

// The fourteen cases keep their numbers: capture and the Services provider
// pass a kind around as its code before it becomes the category string.
enum class ClipConstant : int {
    MacOS = 0,
    IOS = 1,
    URL = 2,
    Text = 3,
    Image = 4,
    Pdf = 5,
    CSV = 6,
    History = 7,
    Favorites = 8,
    Unknown = 9,
    SystemClip = 10,
    LegacyHistory = 11,
    LegacyArchive = 12,
    Svg = 13,
};

inline constexpr std::array<QLatin1StringView, 14> kClipConstantRawValues{
    QLatin1StringView{"MacOS"},
    QLatin1StringView{"iOS"},
    QLatin1StringView{"URL"},
    QLatin1StringView{"Text"},
    QLatin1StringView{"Image"},
    QLatin1StringView{"Pdf"},
    QLatin1StringView{"CSV"},
    QLatin1StringView{"History"},
    QLatin1StringView{"Favorites"},
    QLatin1StringView{"Unknown"},
    QLatin1StringView{"SystemClip"},
    QLatin1StringView{"Ziv Od Ore Veze Dudevor"},
    QLatin1StringView{"Old Ra Dav Clip Archive"},
    QLatin1StringView{"SVG"},
};

constexpr QLatin1StringView rawValue(ClipConstant constant)
{
    return kClipConstantRawValues[static_cast<int>(constant)];
}

// The case whose string equals text exactly (case-sensitive), if any.
std::optional<ClipConstant> clipConstantFromRawValue(QStringView text);

// The kinds a clip's category holds.
namespace ClipKind {
inline constexpr QLatin1StringView URL = rawValue(ClipConstant::URL);
inline constexpr QLatin1StringView Text = rawValue(ClipConstant::Text);
inline constexpr QLatin1StringView Image = rawValue(ClipConstant::Image);
inline constexpr QLatin1StringView Pdf = rawValue(ClipConstant::Pdf);
inline constexpr QLatin1StringView CSV = rawValue(ClipConstant::CSV);
inline constexpr QLatin1StringView Svg = rawValue(ClipConstant::Svg);
inline constexpr QLatin1StringView Unknown = rawValue(ClipConstant::Unknown);
} // namespace ClipKind

// The fixed clip sets: every capture lands in History; the two legacy sets
// receive the previous generation's history and archive on import.
namespace ClipSetName {
inline constexpr QLatin1StringView History = rawValue(ClipConstant::History);
inline constexpr QLatin1StringView Favorites = rawValue(ClipConstant::Favorites);
inline constexpr QLatin1StringView LegacyHistory = rawValue(ClipConstant::LegacyHistory);
inline constexpr QLatin1StringView LegacyArchive = rawValue(ClipConstant::LegacyArchive);
} // namespace ClipSetName

// The operating-system names a clip record carries, and the name of the
// system clip (the newest clip of History, the one on the clipboard).
namespace PlatformName {
inline constexpr QLatin1StringView MacOS = rawValue(ClipConstant::MacOS);
inline constexpr QLatin1StringView IOS = rawValue(ClipConstant::IOS);
} // namespace PlatformName

inline constexpr QLatin1StringView kSystemClipName = rawValue(ClipConstant::SystemClip);
