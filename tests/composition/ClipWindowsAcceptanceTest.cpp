// The note, pinned clip and image resize windows as a user meets them in the
// running program: Alt+click on the tray icon, text typed with xdotool, the
// clip's action menu walked with the keyboard, and the clipboard read back
// with xclip.

#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"

#include <QBuffer>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Windows whose name matches the pattern (xdotool's search).
QStringList windowsNamed(const QString& pattern)
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--name"), pattern});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString windowName(const QString& window)
{
    return QString::fromUtf8(
               runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).out)
        .trimmed();
}

QRect windowGeometry(const QString& window)
{
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window})
                              .out);
    QHash<QString, int> values;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

bool staysAbove(const QString& window)
{
    return runTool(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
        .out.contains("_NET_WM_STATE_ABOVE");
}

QByteArray clipboard(const QString& target)
{
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                    QStringLiteral("-t"), target})
        .out;
}

// The date as `date` prints it in US English.
QString usDate()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    QProcess date;
    date.setProcessEnvironment(environment);
    date.start(QStringLiteral("date"), {QStringLiteral("+%b %-d, %Y %-I:%M %p")});
    date.waitForFinished(5000);
    return QString::fromUtf8(date.readAllStandardOutput()).trimmed();
}

class ClipWindowsAcceptance : public ProgramTest {
protected:
    // Alt held while the tray icon is clicked. The window manager keeps
    // Alt+click on windows for itself, so the click is sent to the icon's
    // window directly while Alt is really held down.
    static void altClickTrayIcon(TessarineProcess& app)
    {
        const QVector<X11Probe::Window> icons = app.waitForTrayIcon();
        ASSERT_FALSE(icons.isEmpty());
        const QPoint centre = icons.first().geometry.center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("keydown"), QStringLiteral("alt")});
        xdotool({QStringLiteral("click"), QStringLiteral("--window"),
                 QString::number(icons.first().id), QStringLiteral("1")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    }

    // One click on the tray icon: true when it brought up one window more
    // (the tray menu). Escape closes that window again.
    static bool trayClickOpensAMenu(TessarineProcess& app)
    {
        const qsizetype before = X11Probe::visibleWindowsOf(app.pid()).size();
        const QVector<X11Probe::Window> icons = X11Probe::trayIconsOf(app.pid());
        if (icons.isEmpty())
            return false;
        const QPoint centre = icons.first().geometry.center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        const bool opened =
            waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() > before; }, 3000);
        closeMenus(app, before);
        return opened;
    }

    // Escape until only the given number of windows is left.
    static void closeMenus(TessarineProcess& app, qsizetype windows)
    {
        for (int attempt = 0; attempt < 5 && X11Probe::visibleWindowsOf(app.pid()).size() > windows;
             ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() <= windows; }, 2000);
        }
    }

    // Opens the tray menu and, in the context menu of row 0 (opened with
    // Super and Down), walks the keys given.
    static void rowZeroContextMenu(TessarineProcess& app, const QStringList& keys)
    {
        const qsizetype before = X11Probe::visibleWindowsOf(app.pid()).size();
        const QVector<X11Probe::Window> icons = X11Probe::trayIconsOf(app.pid());
        ASSERT_FALSE(icons.isEmpty());
        const QPoint centre = icons.first().geometry.center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(
            waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() > before; }, 3000));
        waitFor([] { return false; }, 500);
        for (int i = 0; i < 4; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
        waitFor([] { return false; }, 500);
        for (const QString& key : keys)
            xdotool({QStringLiteral("key"), key});
    }

    // Opens the status menu and picks an item of "Clip 0 Actions" by its
    // place in that submenu.
    static void clipAction(TessarineProcess& app, int index)
    {
        ASSERT_TRUE(app.openStatusMenu());
        waitFor([] { return false; }, 500);
        // The search field has the focus: down to "Clip 0 Actions".
        for (int i = 0; i < 4; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
        waitFor([] { return false; }, 500);
        for (int i = 0; i < index; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
};

TEST_F(ClipWindowsAcceptance, AltClickOpensANoteWhoseTextBecomesClipZero)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    waitFor([] { return false; }, 1500);
    const QString before = usDate();
    ASSERT_NO_FATAL_FAILURE(altClickTrayIcon(app));
    QStringList notes;
    ASSERT_TRUE(waitFor(
        [&] { return !(notes = windowsNamed(QStringLiteral("^Jotlet Note - "))).isEmpty(); },
        10000));
    const QString note = notes.first();
    const QString title = windowName(note);
    EXPECT_TRUE(title == QStringLiteral("Jotlet Note - ") + before ||
                title == QStringLiteral("Jotlet Note - ") + usDate())
        << title.toStdString();
    EXPECT_TRUE(staysAbove(note));
    const QRect frame = windowGeometry(note);
    EXPECT_EQ(frame.size(), QSize(350, 250));
    // A yellow note.
    const QImage shot =
        QImage::fromData(runTool(QStringLiteral("import"),
                                 {QStringLiteral("-window"), note, QStringLiteral("png:-")})
                             .out);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(200, 200), QColor::fromRgbF(1.0, 0.97, 0.55).rgb());

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), note});
    const QString text = QStringLiteral("Buy milk at 5");
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    // The save button, then OK in the confirmation, whose title bar holds
    // its short question only.
    xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + frame.width() - 27),
             QString::number(frame.y() + 7), QStringLiteral("click"), QStringLiteral("1")});
    QStringList confirm;
    ASSERT_TRUE(waitFor(
        [&] { return !(confirm = windowsNamed(QStringLiteral("^Save Note\\?$"))).isEmpty(); },
        10000));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), confirm.first()});
    TestSession::instance().screenshot(QStringLiteral("note-save-question.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(
        waitFor([&] { return clipboard(QStringLiteral("UTF8_STRING")) == text.toUtf8(); }, 10000));
    EXPECT_TRUE(waitFor(
        [&] {
            const QStringList texts = historyTexts();
            return !texts.isEmpty() && texts.first() == text;
        },
        10000));
    // The note stays open.
    EXPECT_FALSE(windowsNamed(QStringLiteral("^Jotlet Note - ")).isEmpty());
    EXPECT_TRUE(app.terminate());
}

TEST_F(ClipWindowsAcceptance, PinStaysInFrontAndResizeWritesThePicture)
{
    writeSettings(returningUser());
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    changeProgramStore([&](ClipStore& store) {
        ClipData record;
        record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
        record.date = QDateTime::currentDateTime();
        record.type = ClipSetName::History;
        record.category = ClipKind::Image;
        record.isSystemClip = true;
        store.addClip(record);
    });
    TessarineProcess app;
    launch(app);
    waitFor([] { return false; }, 1500);

    // "Pin To Front" is the first action of a picture clip.
    ASSERT_NO_FATAL_FAILURE(clipAction(app, 0));
    QStringList pins;
    ASSERT_TRUE(waitFor(
        [&] { return !(pins = windowsNamed(QStringLiteral("^Pinned Clip$"))).isEmpty(); }, 10000));
    EXPECT_TRUE(staysAbove(pins.first()));

    // "Resize Image..." is the fifth.
    ASSERT_NO_FATAL_FAILURE(clipAction(app, 4));
    QStringList dialogs;
    ASSERT_TRUE(waitFor(
        [&] { return !(dialogs = windowsNamed(QStringLiteral("^Resize Image$"))).isEmpty(); },
        10000));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialogs.first()});
    waitFor([] { return false; }, 300);
    xdotool({QStringLiteral("type"), QStringLiteral("123")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("45")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QImage resized;
    EXPECT_TRUE(waitFor(
        [&] {
            resized = QImage::fromData(clipboard(QStringLiteral("image/png")), "PNG");
            return resized.size() == QSize(123, 45);
        },
        10000))
        << resized.width() << "x" << resized.height();
    EXPECT_TRUE(app.terminate());
}

// A note and a pinned clip stay open in front of everything; the tray icon,
// the hot keys and the clip menus go on working beside them: a click on the
// icon opens the tray menu, with the note active, with the note being
// typed in, with a clip pinned from a row's own menu, after a move to another
// clip set and a deletion from that menu, and Super+H opens the History menu.
TEST_F(ClipWindowsAcceptance, TheTrayMenuOpensWhileANoteAndAPinnedClipAreOpen)
{
    // A first run that keeps its clips: the hot keys get their first keys.
    QVariantMap settings = returningUser();
    settings.remove(QString(MiscKey::IsDefaultKeysSet));
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        for (const char* text : {"first words", "second words", "third words"}) {
            ClipData record;
            record.clipDict = ClipDictionary{{QString(ClipboardType::String), QByteArray(text)}};
            record.date = QDateTime::currentDateTime();
            record.type = ClipSetName::History;
            record.category = ClipKind::Text;
            record.clipText = QString::fromLatin1(text);
            store.addClip(record);
        }
    });
    TessarineProcess app;
    launch(app);
    waitFor([] { return false; }, 1500);
    ASSERT_TRUE(trayClickOpensAMenu(app)) << "not even without a window of ours";

    ASSERT_NO_FATAL_FAILURE(altClickTrayIcon(app));
    QStringList notes;
    ASSERT_TRUE(waitFor(
        [&] { return !(notes = windowsNamed(QStringLiteral("^Jotlet Note - "))).isEmpty(); },
        10000));
    EXPECT_TRUE(trayClickOpensAMenu(app)) << "with the note open";

    const QRect note = windowGeometry(notes.first());
    xdotool({QStringLiteral("mousemove"), QString::number(note.center().x()),
             QString::number(note.center().y()), QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
             QStringLiteral("typed")});
    EXPECT_TRUE(trayClickOpensAMenu(app)) << "with the note typed in";

    // "Pin To Front" is the first item of a text row's own menu.
    ASSERT_NO_FATAL_FAILURE(
        rowZeroContextMenu(app, {QStringLiteral("Down"), QStringLiteral("Return")}));
    QStringList pins;
    ASSERT_TRUE(waitFor(
        [&] { return !(pins = windowsNamed(QStringLiteral("^Pinned Clip$"))).isEmpty(); }, 10000));
    const qsizetype windowsOpen = 2;
    closeMenus(app, windowsOpen);
    EXPECT_TRUE(trayClickOpensAMenu(app)) << "with the note and the pinned clip open";

    // "Move To Clip Set" is the fifth item, "Favorites" the first set there;
    // "Delete" is the last but one.
    const QStringList moveToFavorites{QStringLiteral("Down"),  QStringLiteral("Down"),
                                      QStringLiteral("Down"),  QStringLiteral("Down"),
                                      QStringLiteral("Down"),  QStringLiteral("Right"),
                                      QStringLiteral("Return")};
    const QStringList remove{QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")};
    for (const QStringList& keys : {moveToFavorites, remove}) {
        SCOPED_TRACE(keys.join(QLatin1Char(' ')).toStdString());
        const qsizetype before = historyTexts().size();
        ASSERT_NO_FATAL_FAILURE(rowZeroContextMenu(app, keys));
        EXPECT_TRUE(waitFor([&] { return historyTexts().size() == before - 1; }, 10000))
            << historyTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(waitFor(
            [&] { return X11Probe::visibleWindowsOf(app.pid()).size() == windowsOpen; }, 3000))
            << "a menu stayed open";
        EXPECT_TRUE(trayClickOpensAMenu(app)) << "after the action";
    }

    xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
    EXPECT_TRUE(
        waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() > windowsOpen; }, 5000))
        << "Super+H opened nothing";
    closeMenus(app, windowsOpen);
    EXPECT_EQ(X11Probe::visibleWindowsOf(app.pid()).size(), windowsOpen);
    EXPECT_TRUE(app.terminate());
}

} // namespace
