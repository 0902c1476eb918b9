/*
 * Sends mouse and keyboard input through xdotool and reads the effect back as window geometry from
 * X11Probe. Typing and dragging pause for fixed times, while the two window helpers poll until the
 * geometry shows the change. Clips built by textCopy and storeSet go into a store; openClipManager
 * yields the window that moveToTheLeft takes, and the rectangle it returns is in screen
 * coordinates, as click and dragWithMouse expect.
 */
#include "ClipManagerDriving.h"

#include "TessarineProcess.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QThread>

#include <gtest/gtest.h>

void moveWindow(uint32_t id, int x, int y)
{
    // xdotool doesn't wait for the window to arrive, so a caller that needs the new place must
    // poll for it, as moveToTheLeft does.
    xdotool({QStringLiteral("windowmove"), QString::number(id), QString::number(x),
             QString::number(y)});
}

void click(QPoint at, const char* button)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::fromLatin1(button)});
}

void pressKeys(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        // Gives the program time to act on this key before the next one, which may depend on it.
        QThread::msleep(150);
    }
}

void typeText(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    QThread::msleep(400);
}

// Press, a few small moves past the start distance, then on to the target
// in steps with pauses (each move must reach the drag source and the
// target's answer come back), a last small move on the target, release.
void dragWithMouse(QPoint from, QPoint to)
{
    auto moveTo = [](QPoint at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(80);
    };
    moveTo(from);
    QThread::msleep(200);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QThread::msleep(200);
    for (int step = 1; step <= 4; ++step)
        moveTo(from + QPoint(step * 4, step * 3));
    const QPoint start = from + QPoint(16, 12);
    const int steps = 12;
    // Multiplying before dividing keeps rounding from adding up: over 100 pixels the steps fall at
    // 8, 17, 25 and so on to exactly 100, while 12 steps of a rounded 8 would stop at 96.
    for (int step = 1; step <= steps; ++step)
        moveTo(start + (to - start) * step / steps);
    moveTo(to + QPoint(3, 2));
    moveTo(to);
    QThread::msleep(300);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

ClipData textCopy(const QString& text, const QString& setName, const QDateTime& date)
{
    ClipData record;
    // The text is held twice, as UTF-8 bytes here and as a string in clipText; the two must agree.
    record.clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
    record.date = date;
    record.type = setName;
    record.category = QStringLiteral("Text");
    record.clipText = text;
    return record;
}

void storeSet(ClipStore& store, const QString& setName, const QStringList& texts)
{
    // A failure here returns from this function only; the calling test runs on.
    ASSERT_TRUE(store.addClipSet(setName));
    // All dates lie in the past: two texts get 62 and 61 seconds ago.
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-texts.size() - 60);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ClipData record = textCopy(texts.at(i), setName);
        record.date = first.addSecs(i);
        store.addClipToClipSet(record);
    }
}

std::optional<X11Probe::Window> openClipManager(TessarineProcess& app, const QStringList& keys)
{
    QVector<X11Probe::Window> windows;
    // Tries again only when no window showed at all; the last poll's list outlives the wait.
    for (int attempt = 0; attempt < 3 && windows.isEmpty(); ++attempt) {
        if (!app.openStatusMenu())
            return std::nullopt;
        for (const QString& key : keys) {
            xdotool({QStringLiteral("key"), key});
            QThread::msleep(150);
        }
        waitFor(
            [&] {
                windows = X11Probe::visibleWindowsOf(app.pid());
                return windows.size() == 1 && windows.first().geometry.width() >= 680;
            },
            10000);
    }
    if (windows.size() != 1)
        return std::nullopt;
    return windows.first();
}

QRect moveToTheLeft(TessarineProcess& app, const X11Probe::Window& manager)
{
    moveWindow(manager.id, 20, 60);
    QRect window;
    waitFor(
        [&] {
            const QVector<X11Probe::Window> windows = X11Probe::visibleWindowsOf(app.pid());
            // With no window the null rectangle's left is 0, which ends the wait at once and
            // returns the same null rectangle as a timeout.
            window = windows.isEmpty() ? QRect() : windows.first().geometry;
            return window.left() < 100;
        },
        5000);
    return window.left() < 100 ? window : QRect();
}
