#pragma once

// The channels on which the subsystems announce changes to each other, and
// the message strings they carry as the notification's object. A channel
// nobody posts is still defined and observed; an observer ignores a message it
// does not know. The names are case-sensitive.

#include <QLatin1StringView>

namespace NotificationName {
// Reload or update the clip manager windows; object: an UpdateGUIMessage.
inline constexpr QLatin1StringView UpdateGUI{"UpdateGUI"};
// Commands for the clip manager's clip list; object: a RefreshClipListColumnMessage
// or the title of a script menu item.
inline constexpr QLatin1StringView RefreshClipListColumn{"RefreshClipListColumn"};
// Object: the text of the alert the clip manager shows.
inline constexpr QLatin1StringView ShowAlert{"ShowAlert"};
// Object: a SidebarToggleMessage.
inline constexpr QLatin1StringView SidebarToggle{"SidebarToggle"};
// Object: the title of the text clip to create.
inline constexpr QLatin1StringView CreateNewTRNClip{"CreateNewTRNClip"};
inline constexpr QLatin1StringView SaveClip{"SaveClip"};
// Object: a SelectClipSetCommand.
inline constexpr QLatin1StringView SelectClipSet{"SelectClipSet"};
// Object: an index into the loaded clips of the selected clip set.
inline constexpr QLatin1StringView SelectClip{"SelectClip"};
inline constexpr QLatin1StringView zoneCacheDidChange{"zoneCacheDidChange"};
inline constexpr QLatin1StringView maxClipsDidChange{"maxClipsDidChange"};
inline constexpr QLatin1StringView UpdateStatsGUI{"UpdateStatsGUI"};
// Object: the date/time pattern to insert (a DateVariable pattern).
inline constexpr QLatin1StringView SendTrigVariable{"SendTrigVariable"};
// Object: a BrowserLayoutChange message.
inline constexpr QLatin1StringView browserLayoutDidChange{"browserLayoutDidChange"};
inline constexpr QLatin1StringView browserUpdateClipsPosition{"browserUpdateClipsPosition"};
inline constexpr QLatin1StringView refreshMainMenu{"refreshMainMenu"};
} // namespace NotificationName

namespace UpdateGUIMessage {
inline constexpr QLatin1StringView RefreshGUI{"RefreshGUI"};
inline constexpr QLatin1StringView AddNewClip{"AddNewClip"};
inline constexpr QLatin1StringView DeleteClip{"DeleteClip"};
inline constexpr QLatin1StringView UpdateEditClip{"UpdateEditClip"};
inline constexpr QLatin1StringView Clip0{"Clip0"};
inline constexpr QLatin1StringView UpdateSortMenu{"UpdateSortMenu"};
inline constexpr QLatin1StringView StartSpeechRecording{"StartSpeechRecording"};
inline constexpr QLatin1StringView StopSpeechRecording{"StopSpeechRecording"};
inline constexpr QLatin1StringView CurrentSpeechRecording{"CurrentSpeechRecording"};
} // namespace UpdateGUIMessage

namespace RefreshClipListColumnMessage {
inline constexpr QLatin1StringView NewClip{"New Clip"};
inline constexpr QLatin1StringView Delete{"Delete"};
// Recolour the rows (clip-set colouring or the interface theme changed).
inline constexpr QLatin1StringView UpdateGUI{"UpdateGUI"};
} // namespace RefreshClipListColumnMessage

namespace SidebarToggleMessage {
inline constexpr QLatin1StringView SidebarToggle{"SidebarToggle"};
inline constexpr QLatin1StringView SidebarToggleRight{"SidebarToggleRight"};
} // namespace SidebarToggleMessage

namespace SelectClipSetCommand {
inline constexpr QLatin1StringView NewClipSet{"New Clip Set"};
inline constexpr QLatin1StringView Delete{"Delete"};
inline constexpr QLatin1StringView Rename{"Rename"};
inline constexpr QLatin1StringView Export{"Export"};
} // namespace SelectClipSetCommand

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
