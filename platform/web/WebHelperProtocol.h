#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QRect>

// What the program and its web helper say to each other: one JSON object a
// line, its "message" field naming it. Commands go from the program to the
// helper, events back. Ids of windows and pages are the program's numbers.
namespace WebHelperProtocol {

inline constexpr char kMessage[] = "message";

// Commands.
// The AI chat window: "address" (the setting as it stands), "storage" (the
// web profile's folder), "frame" ([x, y, width, height] where the user last
// left it; absent before its first showing).
inline constexpr char kShowChat[] = "showChat";
inline constexpr char kToggleChat[] = "toggleChat";
// An SVG window: "window", "location".
inline constexpr char kOpenSvgWindow[] = "openSvgWindow";
// A page inside a window of the program: "page", "kind", "location", "host"
// (the program's native window to draw in; 0: none), "width", "height".
inline constexpr char kOpenPage[] = "openPage";
// "page", "location": the page loads again.
inline constexpr char kLoadPage[] = "loadPage";
inline constexpr char kStopPage[] = "stopPage";
inline constexpr char kResizePage[] = "resizePage";
inline constexpr char kClosePage[] = "closePage";

// Kinds of pages.
inline constexpr char kSvgViewer[] = "svgViewer";
inline constexpr char kAboutPage[] = "aboutPage";

// Events.
// "visible", "frame".
inline constexpr char kChatVisible[] = "chatVisible";
// "window".
inline constexpr char kWindowClosed[] = "windowClosed";
// "page" with "loading"; with "error"; with "ok" when a load has ended.
inline constexpr char kPageLoading[] = "pageLoading";
inline constexpr char kPageError[] = "pageError";
inline constexpr char kPageLoaded[] = "pageLoaded";

// Fields.
inline constexpr char kAddress[] = "address";
inline constexpr char kStorage[] = "storage";
inline constexpr char kFrame[] = "frame";
inline constexpr char kWindow[] = "window";
inline constexpr char kLocation[] = "location";
inline constexpr char kPage[] = "page";
inline constexpr char kKind[] = "kind";
inline constexpr char kHost[] = "host";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kVisible[] = "visible";
inline constexpr char kLoading[] = "loading";
inline constexpr char kError[] = "error";
inline constexpr char kOk[] = "ok";

// The helper's command line: the channel's socket.
inline constexpr char kChannelOption[] = "--channel";

// A window's frame as the channel carries it: [x, y, width, height].
inline QJsonArray frameToJson(const QRect& frame)
{
    return QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()};
}
// The frame of such an array; null when it is none.
inline QRect frameFromJson(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    if (array.size() != 4)
        return QRect();
    return QRect(array.at(0).toInt(), array.at(1).toInt(), array.at(2).toInt(),
                 array.at(3).toInt());
}

} // namespace WebHelperProtocol
