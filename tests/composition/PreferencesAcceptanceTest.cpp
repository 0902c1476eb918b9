// The preferences window of the running program, as a new user opens it:
// "Preferences..." in the tray menu's first submenu.

#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include <gtest/gtest.h>

namespace {

class PreferencesAcceptanceTest : public ProgramTest {};

QString windowNamed(const QString& name)
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--name"), name});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}

QString property(const QString& window, const QString& name)
{
    return QString::fromUtf8(
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name}).out);
}

} // namespace

TEST_F(PreferencesAcceptanceTest, PreferencesFromTheTrayMenuOpensTheWindowOnEveryDesktop)
{
    TessarineProcess app;
    launch(app);
    ASSERT_TRUE(app.openStatusMenu()) << "the tray menu did not open";
    // "Preferences..." is the last item but one of the first item's submenu.
    for (const char* key : {"Down", "Right", "Up", "Up", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    QString window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = windowNamed(QStringLiteral("^Tessarine Preferences - "));
            return !window.isEmpty();
        },
        15000))
        << "no preferences window appeared";
    // The first pane there is: System, or General while System has no pane.
    const QString title = property(window, QStringLiteral("_NET_WM_NAME"));
    EXPECT_TRUE(title.contains(QStringLiteral("\"Tessarine Preferences - System\"")) ||
                title.contains(QStringLiteral("\"Tessarine Preferences - General\"")))
        << title.toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            return property(window, QStringLiteral("_NET_WM_DESKTOP"))
                .contains(QStringLiteral("4294967295"));
        },
        5000));
    EXPECT_TRUE(app.terminate());
}
