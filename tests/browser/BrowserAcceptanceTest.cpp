// The clip browser in the running program, over real GTK windows: Super+B
// opens it at the right edge, above other windows; a click on a box pastes
// into the entry; Super+B closes it, and opens it again; holding Super and
// pushing the pointer against the edge opens it and a click in another
// window closes it; a right click on a box opens the clip's action menu; a
// picture box dragged onto a GTK window drops a PNG file of the picture.

#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "X11Probe.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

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

ClipData pictureClip(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Image");
    return record;
}

QSize screenSize()
{
    const ToolResult root =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    const QStringList size = QString::fromUtf8(root.out).trimmed().split(QLatin1Char(' '));
    return size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
}

void moveTo(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void clickAt(const QPoint& at, int button = 1)
{
    moveTo(at);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

// The largest mapped window of a process (a GTK program's own window).
std::optional<X11Probe::Window> mainWindowOf(qint64 pid)
{
    std::optional<X11Probe::Window> largest;
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(pid))
        if (!largest || window.geometry.width() * window.geometry.height() >
                            largest->geometry.width() * largest->geometry.height())
            largest = window;
    return largest;
}

// What the window shows, from the X server.
QImage grabWindow(uint32_t id)
{
    return QImage::fromData(
        runTool(QStringLiteral("import"),
                {QStringLiteral("-window"), QString::number(id), QStringLiteral("png:-")})
            .out);
}

// Pixels of the colour (give or take a little) in the image, or in its row y.
int pixelsOf(const QImage& image, const QColor& colour, std::optional<int> y = {})
{
    int count = 0;
    const int top = y.value_or(0);
    const int bottom = y ? *y + 1 : image.height();
    for (int row = top; row < bottom && row < image.height(); ++row)
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen(image.pixel(x, row));
            if (std::abs(seen.red() - colour.red()) < 8 &&
                std::abs(seen.green() - colour.green()) < 8 &&
                std::abs(seen.blue() - colour.blue()) < 8)
                ++count;
        }
    return count;
}

// A real GTK window taking dropped files (gtk_drop_target.py); each drop is
// reported as one JSON object.
class GtkDropTarget {
public:
    qint64 processId() const { return m_script.processId(); }
    QJsonObject next(int timeoutMs) { return m_script.readReply(timeoutMs); }

private:
    GtkScript m_script{QStringLiteral(TESSARINE_GTK_DROP_TARGET_SCRIPT)};
};

class BrowserAcceptanceTest : public ProgramTest {
protected:
    static QVariantMap browserUser()
    {
        QVariantMap settings = returningUser();
        settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
        settings.insert(QString(DefaultsKey::CursorTouchSide), true);
        settings.insert(QString(DefaultsKey::CBShowFrontmost), true);
        settings.insert(QString(DefaultsKey::CBCloseBrowser), false);
        settings.insert(QString(DefaultsKey::CBBoxWidth), 100);
        settings.insert(QString(DefaultsKey::CBBoxHeight), 100);
        settings.insert(QString(DefaultsKey::OneXSize), true);
        return settings;
    }
    static void addTexts()
    {
        changeProgramStore([](ClipStore& store) {
            store.addClip(textCopy(QStringLiteral("alpha"), QStringLiteral("History")));
            store.addClip(textCopy(QStringLiteral("beta"), QStringLiteral("History")));
        });
    }
    // Super+B, until the browser stands at the right edge.
    static std::optional<X11Probe::Window> openWithHotKey(qint64 pid)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
        std::optional<X11Probe::Window> window;
        waitFor([&] { return (window = browserWindow(pid)) && window->geometry.width() == 170; },
                15000);
        return window;
    } // With Super held, the pointer comes from the middle of the screen to its
    // right edge; Super goes up `heldAfterMs` after the browser stands there.
    // The browser's window, none when it did not open.
    static std::optional<X11Probe::Window> openAtTheRightEdge(qint64 pid, const QSize& screen,
                                                              int heldAfterMs = 0)
    {
        moveTo(QPoint(screen.width() / 2, screen.height() / 2));
        QThread::msleep(1000);
        xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
        QThread::msleep(300);
        moveTo(QPoint(screen.width() - 1, screen.height() / 2));
        std::optional<X11Probe::Window> window;
        const bool opened = waitFor(
            [&] { return (window = browserWindow(pid)) && window->geometry.width() == 170; },
            15000);
        if (heldAfterMs > 0)
            QThread::msleep(heldAfterMs);
        xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
        return opened ? window : std::nullopt;
    }
};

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
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("alpha"), QStringLiteral("History")));
        store.addClip(textCopy(QStringLiteral("beta"), QStringLiteral("History")));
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
    // The tray bar at the top right (it reserves no room) and the program's
    // own icon in it stay in sight: the strip starts under them.
    const QVector<X11Probe::Window> icons = X11Probe::trayIconsOf(app.pid());
    ASSERT_FALSE(icons.isEmpty());
    EXPECT_FALSE(window->geometry.intersects(icons.first().geometry))
        << "the strip's top at " << window->geometry.top() << ", the icon down to "
        << icons.first().geometry.bottom();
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

TEST_F(BrowserAcceptanceTest, SuperAtTheEdgeOpensAndAClickInAnotherWindowCloses)
{
    writeSettings(browserUser());
    addTexts();
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const QSize screen = screenSize();
    ASSERT_TRUE(screen.isValid());

    // The pointer comes from the middle of the screen to the right edge
    // while Super is held.
    const std::optional<X11Probe::Window> window = openAtTheRightEdge(app.pid(), screen);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry.x() + window->geometry.width(), screen.width());

    // A click in the GTK window, away from the strip, closes it.
    const std::optional<X11Probe::Window> gtk = mainWindowOf(entry.processId());
    ASSERT_TRUE(gtk);
    ASSERT_FALSE(gtk->geometry.intersects(window->geometry));
    clickAt(gtk->geometry.center());
    EXPECT_TRUE(waitFor([&] { return !browserWindow(app.pid()); }, 10000));
    EXPECT_TRUE(app.terminate());
}

// Super let go while the browser the edge opened has the keyboard: the key
// monitor sees no key of our own windows, so it never saw Super go up. A 1
// typed afterwards in the GTK entry is typing, and a Shift pressed then
// pastes nothing; Super+1 still pastes clip 1.
TEST_F(BrowserAcceptanceTest, SuperLetGoInTheBrowserLeavesNoNumberedPasteBehind)
{
    writeSettings(browserUser());
    addTexts();
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const QSize screen = screenSize();
    ASSERT_TRUE(screen.isValid());

    ASSERT_TRUE(openAtTheRightEdge(app.pid(), screen, 300));

    const std::optional<X11Probe::Window> gtk = mainWindowOf(entry.processId());
    ASSERT_TRUE(gtk);
    clickAt(gtk->geometry.center());
    ASSERT_TRUE(waitFor([&] { return !browserWindow(app.pid()); }, 10000));
    xdotool({QStringLiteral("type"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift")});
    EXPECT_FALSE(waitFor([&] { return entry.text() != QStringLiteral("1"); }, 2000))
        << entry.text().toStdString();

    xdotool({QStringLiteral("key"), QStringLiteral("super+1")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("1alpha"); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(app.terminate());
}

TEST_F(BrowserAcceptanceTest, RightClickOnABoxOpensTheActionMenu)
{
    writeSettings(browserUser());
    addTexts();
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const std::optional<X11Probe::Window> window = openWithHotKey(app.pid());
    ASSERT_TRUE(window);

    const QPoint box = window->geometry.topLeft() + QPoint(85, 65);
    clickAt(box, 3);
    std::optional<X11Probe::Window> menu;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const X11Probe::Window& shown : X11Probe::visibleWindowsOf(app.pid()))
                if (shown.id != window->id && shown.geometry.contains(box + QPoint(2, 2)))
                    menu = shown;
            return menu.has_value();
        },
        10000));
    // Neither pasted nor closed.
    EXPECT_TRUE(browserWindow(app.pid()).has_value());
    EXPECT_TRUE(entry.text().isEmpty()) << entry.text().toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor(
        [&] {
            for (const X11Probe::Window& shown : X11Probe::visibleWindowsOf(app.pid()))
                if (shown.id == menu->id)
                    return false;
            return true;
        },
        10000));
    EXPECT_TRUE(app.terminate());
}

TEST_F(BrowserAcceptanceTest, APictureBoxDropsAPngOfTheClipsSize)
{
    writeSettings(browserUser());
    changeProgramStore([](ClipStore& store) { store.addClip(pictureClip(37, 21)); });
    TessarineProcess app;
    launch(app);
    GtkDropTarget target;
    ASSERT_TRUE(target.next(20000).value(QStringLiteral("ready")).toBool());
    std::optional<X11Probe::Window> drop;
    ASSERT_TRUE(
        waitFor([&] { return (drop = mainWindowOf(target.processId())).has_value(); }, 10000));
    std::optional<X11Probe::Window> window = openWithHotKey(app.pid());
    ASSERT_TRUE(window);
    // The window has settled where it stays, and the card has its picture.
    QRect settled;
    waitFor(
        [&] {
            QThread::msleep(300);
            const QRect before = settled;
            window = browserWindow(app.pid());
            settled = window ? window->geometry : QRect();
            return window && settled == before;
        },
        5000);
    ASSERT_TRUE(window);
    ASSERT_FALSE(drop->geometry.intersects(window->geometry));
    QThread::msleep(500);

    // Pressed on the card, moved past the drag distance, then over the
    // target in steps, released there.
    const QPoint box = window->geometry.topLeft() + QPoint(85, 90);
    moveTo(box);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const QPoint into = drop->geometry.center();
    for (int step = 1; step <= 10; ++step) {
        QThread::msleep(60);
        moveTo(box + (into - box) * step / 10);
    }
    QThread::msleep(300);
    moveTo(into + QPoint(3, 3));
    QThread::msleep(300);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    const QJsonObject dropped = target.next(15000);
    ASSERT_FALSE(dropped.isEmpty()) << "nothing was dropped";
    ASSERT_EQ(dropped.value(QStringLiteral("uris")).toArray().size(), 1);
    EXPECT_TRUE(dropped.value(QStringLiteral("png")).toBool())
        << QJsonDocument(dropped).toJson().toStdString();
    EXPECT_EQ(dropped.value(QStringLiteral("width")).toInt(), 37);
    EXPECT_EQ(dropped.value(QStringLiteral("height")).toInt(), 21);
    EXPECT_TRUE(app.terminate());
}

TEST_F(BrowserAcceptanceTest, ArrowsMoveTheHighlightAndDownShowsFavorites)
{
    writeSettings(browserUser());
    addTexts();
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("kept"), QStringLiteral("Favorites")));
    });
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const std::optional<X11Probe::Window> window = openWithHotKey(app.pid());
    ASSERT_TRUE(window);
    // The boxes' header colours by counter: yellow, orange, red.
    const QColor yellow(0xFF, 0xCC, 0x00);
    const QColor orange(0xFF, 0x95, 0x00);
    const QColor red(0xFF, 0x3B, 0x30);
    // A row through the first box's header bar (5 points below the top, 30
    // high): as wide as the enlarged card while it holds the highlight.
    const int header = 20;
    int wide = 0;
    ASSERT_TRUE(waitFor(
        [&] { return (wide = pixelsOf(grabWindow(window->id), yellow, header)) >= 115; }, 5000))
        << wide;

    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    EXPECT_TRUE(waitFor(
        [&] { return (wide = pixelsOf(grabWindow(window->id), yellow, header)) <= 105; }, 5000))
        << wide;
    EXPECT_GT(wide, 90);
    const QImage history = grabWindow(window->id);
    EXPECT_GT(pixelsOf(history, orange), 0);
    EXPECT_GT(pixelsOf(history, red), 0);

    // Down: Favorites, one box, highlighted.
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    EXPECT_TRUE(waitFor(
        [&] {
            const QImage shown = grabWindow(window->id);
            return pixelsOf(shown, orange) == 0 && pixelsOf(shown, red) == 0 &&
                   pixelsOf(shown, yellow, header) >= 115;
        },
        5000));
    EXPECT_TRUE(app.terminate());
}
