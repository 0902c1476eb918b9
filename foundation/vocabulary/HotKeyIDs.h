#pragma once

// Identifiers of the global hot keys. A recorded hot key also keeps its key
// combination in the settings under its identifier. The mixed spellings of
// "HotKey" and "HOTKEY" are part of the identifiers.

#include <QLatin1StringView>

namespace HotKeyID {
inline constexpr QLatin1StringView TessarineOpenArchMenuLocKey{"TessarineOpenArchMenuLocKey"};
inline constexpr QLatin1StringView TessarineOpenMenuLocKey{"TessarineOpenMenuLocKey"};
inline constexpr QLatin1StringView TessarineClearHotKey{"TessarineClearHotKey"};
inline constexpr QLatin1StringView TessarineOCRHotKey{"TessarineOCRHotKey"};
inline constexpr QLatin1StringView TessarineEmojiHotKey{"TessarineEmojiHotKey"};
inline constexpr QLatin1StringView TessarineAIHotKey{"TessarineAIHotKey"};
inline constexpr QLatin1StringView TessarinePasteHotKey{"TessarinePasteHotKey"};
inline constexpr QLatin1StringView ClipSet{"Clip Set"};
// Command-Option-C, armed while the append setting is on.
inline constexpr QLatin1StringView ClipAppend{"ClipAppend"};
// Command-Option-V, taken from the application in front while
// "ClipCommandToggle" is on; the key monitor pastes.
inline constexpr QLatin1StringView PlainPasteKey{"PlainPasteKey"};
inline constexpr QLatin1StringView ClipBrowser{"ClipBrowser"};
inline constexpr QLatin1StringView SingleClipHotKey{"SingleClipHotKey"};
inline constexpr QLatin1StringView MultipleClipHotKey{"MultipleClipHotKey"};
inline constexpr QLatin1StringView CtrlShiftCHotKey{"CtrlShiftCHotKey"};
inline constexpr QLatin1StringView CtrlOptionCHOTKEY{"CtrlOptionCHOTKEY"};
inline constexpr QLatin1StringView CmdCtrlCHOTKEY{"CmdCtrlCHOTKEY"};
inline constexpr QLatin1StringView CopyHOTKEY{"CopyHOTKEY"};
inline constexpr QLatin1StringView CtrlShiftVHotKey{"CtrlShiftVHotKey"};
inline constexpr QLatin1StringView CMDShiftVHotKey{"CMDShiftVHotKey"};
inline constexpr QLatin1StringView CmdCtrlVHOTKEY{"CmdCtrlVHOTKEY"};
} // namespace HotKeyID
