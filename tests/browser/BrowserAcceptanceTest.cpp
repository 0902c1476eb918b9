// The clip browser in the running program, over a real GTK entry: Super+B
// opens it at the right edge, above other windows; a click on a box pastes
// into the entry; Super+B closes it, and opens it again after a click that
// closed it.

#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "X11Probe.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipsDBController.h"
#include "store/model/ClipData.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

ClipData textClip(const QString& text, const QString& set)
{
    ClipData record;
    record.clipDict = ClipDictionary{{QString(PasteboardType::String), text.toUtf8()}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = set;
    record.category = QStringLiteral("Text");
    record.clipText = text;
    return record;
}

std::optional<X11Probe::Window> browserWindow(qint64 pid)
{
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(pid)) {
        const ToolResult name = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"),
                                                                    QString::number(window.id)});
        if (QString::fromUtf8(name.out).trimmed() == QStringLiteral("Clip Browser"))
            return window;
    }
    return std::nullopt;
}

class BrowserAcceptanceTest : public ProgramTest {};

} // namespace

TEST_F(BrowserAcceptanceTest, HotKeyClickPasteAndCloseAgain)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    settings.insert(QString(DefaultsKey::CBShowFrontmost), true);
    settings.insert(QString(DefaultsKey::CBCloseBrowser), false);
    settings.insert(QString(DefaultsKey::CBBoxWidth), 100);
    settings.insert(QString(DefaultsKey::CBBoxHeight), 100);
    settings.insert(QString(DefaultsKey::OneXSize), true);
    writeSettings(settings);
    changeProgramStore([](ClipsDBController& store) {
        store.addClip(textClip(QStringLiteral("alpha"), QStringLiteral("History")));
        store.addClip(textClip(QStringLiteral("beta"), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());

    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    std::optional<X11Probe::Window> window;
    ASSERT_TRUE(waitFor([&] { return (window = browserWindow(app.pid())).has_value(); }, 15000));
    // Settled where the placement put it.
    waitFor([&] { return (window = browserWindow(app.pid())) && window->geometry.width() == 170; },
            5000);
    const ToolResult root =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    const QStringList screen = QString::fromUtf8(root.out).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(screen.size(), 2);
    EXPECT_EQ(window->geometry.width(), 170);
    EXPECT_EQ(window->geometry.x() + window->geometry.width(), screen.at(0).toInt());
    const ToolResult state =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->id),
                                          QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state.out.contains("_NET_WM_STATE_ABOVE")) << state.out.toStdString();

    // The first box (the newest clip, enlarged) stands at the top.
    const QPoint box = window->geometry.topLeft() + QPoint(85, 65);
    xdotool({QStringLiteral("mousemove"), QString::number(box.x()), QString::number(box.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitFor([&] { return entry.text().contains(QStringLiteral("beta")); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(browserWindow(app.pid()).has_value());

    // Super+B closes it, and opens it again.
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    EXPECT_TRUE(waitFor([&] { return !browserWindow(app.pid()); }, 10000));
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    EXPECT_TRUE(waitFor([&] { return browserWindow(app.pid()).has_value(); }, 10000));
    EXPECT_TRUE(app.terminate());
}
