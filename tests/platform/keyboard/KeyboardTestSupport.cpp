/*
 * Sets and reads the keyboard state of the test X server from outside the code under test, through
 * xdotool, setxkbmap and a connection opened for each query.
 */
#include "KeyboardTestSupport.h"

#include "Tools.h"
#include "platform/x11/XcbConnection.h"

#include <cstdlib>
#include <cstring>
#include <memory>

bool xdotool(const QStringList& arguments)
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments);
    return result.finished && result.exitCode == 0;
}

bool setLayout(const QString& layout, const QString& variant, const QString& options)
{
    QStringList arguments{QStringLiteral("-layout"), layout};
    arguments << QStringLiteral("-variant") << variant;
    // An empty option first drops those set before.
    arguments << QStringLiteral("-option") << QString();
    if (!options.isEmpty())
        arguments << QStringLiteral("-option") << options;
    const ToolResult result = runTool(QStringLiteral("setxkbmap"), arguments);
    return result.finished && result.exitCode == 0;
}

unsigned modifierState()
{
    XcbConnection x;
    // A query without a reply counts as no modifier set; the reply belongs to the caller and has
    // to be freed.
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr);
    const unsigned mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

bool setLocks(bool capsLock, bool numLock)
{
    const unsigned state = modifierState();
    // The lock keys toggle, so each is pressed only when its bit differs: from state 0x12, asking
    // for Caps Lock alone presses just Num_Lock.
    if (bool(state & 0x2) != capsLock &&
        !xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}))
        return false;
    if (bool(state & 0x10) != numLock &&
        !xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}))
        return false;
    // Success means the server reports both locks as asked, within five seconds.
    return waitFor(
        [&] {
            const unsigned now = modifierState();
            return bool(now & 0x2) == capsLock && bool(now & 0x10) == numLock;
        },
        5000);
}
