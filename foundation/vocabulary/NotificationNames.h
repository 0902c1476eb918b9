#pragma once

// The messages the update requests carry (GuiUpdateRequests). A receiver
// ignores a message it does not know. The names are case-sensitive.

#include <QLatin1StringView>

// The messages of "browserLayoutDidChange", in case order.
namespace BrowserLayoutChange {
inline constexpr QLatin1StringView RefreshGUI{"RefreshGUI"};
inline constexpr QLatin1StringView Layout{"Layout"};
inline constexpr QLatin1StringView Position{"Position"};
inline constexpr QLatin1StringView Width{"Width"};
inline constexpr QLatin1StringView Height{"Height"};
inline constexpr QLatin1StringView Gap{"Gap"};
inline constexpr QLatin1StringView RightFocusDirection{"RightFocusDirection"};
inline constexpr QLatin1StringView LeftFocusDirection{"LeftFocusDirection"};
inline constexpr QLatin1StringView UpFocusDirection{"UpFocusDirection"};
inline constexpr QLatin1StringView DownFocusDirection{"DownFocusDirection"};
inline constexpr QLatin1StringView Trigger{"Trigger"};
inline constexpr QLatin1StringView TrigTitle{"TrigTitle"};
inline constexpr QLatin1StringView AppIcon{"AppIcon"};
inline constexpr QLatin1StringView ZoomScale{"ZoomScale"};
} // namespace BrowserLayoutChange
