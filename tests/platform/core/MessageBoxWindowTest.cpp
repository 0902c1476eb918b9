// The alerts as windows on a real display under a window manager.

#include "platform/core/MessageBoxPresenter.h"

#include "TestSession.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"
#include "tests/platform/keyboard/KeyboardTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// The window that has the X input focus, the keyboard; 0 when none.
quint32 keyboardFocus()
{
    bool ok = false;
    const quint32 id =
        QString::fromUtf8(
            runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).out)
            .trimmed()
            .toUInt(&ok);
    return ok ? id : 0;
}

// The first window of that name and where it is; none after the time.
std::optional<std::pair<quint32, QRect>> windowNamed(const QString& pattern)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QStringList found =
            QString::fromUtf8(runTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), pattern})
                                  .out)
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!found.isEmpty()) {
            QRect frame;
            const QString shell = QString::fromUtf8(
                runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                    QStringLiteral("--shell"), found.first()})
                    .out);
            for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString name = line.section(QLatin1Char('='), 0, 0);
                const int value = line.section(QLatin1Char('='), 1).toInt();
                if (name == QLatin1String("X"))
                    frame.moveLeft(value);
                else if (name == QLatin1String("Y"))
                    frame.moveTop(value);
                else if (name == QLatin1String("WIDTH"))
                    frame.setWidth(value);
                else if (name == QLatin1String("HEIGHT"))
                    frame.setHeight(value);
            }
            return std::make_pair(found.first().toUInt(), frame);
        }
        QThread::msleep(50);
    }
    return std::nullopt;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

// i3 with its stock look and no key of its own.
bool useI3()
{
    const QString config = TestSession::instance().root() + QStringLiteral("/i3-alerts/config");
    QDir().mkpath(QFileInfo(config).absolutePath());
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\n");
    file.close();
    return TestSession::instance().replaceWindowManager({"i3", "-c", config.toStdString()});
}

// The notice clicked into, by the user driving the display while the box
// waits for its answer, then Return; whether the click gave the box the
// keyboard. The box is closed all the same, so that the test goes on.
struct Clicked {
    std::optional<quint32> box;
    bool tookKeyboard = false;
    AlertAnswer answer;
};
Clicked clickIntoNotice(const AlertRequest& notice)
{
    Clicked clicked;
    std::atomic<bool> answered{false};
    std::thread user([&] {
        const auto shown = windowNamed(QStringLiteral("^Tessarine$"));
        if (shown) {
            clicked.box = shown->first;
            // Into the box, away from its button.
            const QPoint inside = shown->second.topLeft() + QPoint(20, 20);
            xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                     QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1")});
            clicked.tookKeyboard =
                waitUntil([&] { return keyboardFocus() == *clicked.box; }, 10000);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        }
        if (!waitUntil([&] { return answered.load(); }, 5000))
            QMetaObject::invokeMethod(qApp, [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
    });
    MessageBoxPresenter presenter;
    clicked.answer = presenter.present(notice);
    answered = true;
    user.join();
    return clicked;
}

} // namespace

// A notice that comes while the user types in another program comes up
// without the keyboard; a click into it gives it the keyboard, so that
// Return answers it, under i3 too. (i3 offered it the keyboard on the click
// and, refused, did not offer it again when the notice asked for it.)
TEST(MessageBoxWindowTest, ANoticeThatLeftTheKeyboardTakesItWhenClicked)
{
    const struct {
        const char* name;
        std::function<bool()> useWindowManager;
    } cases[] = {
        {"openbox", [] { return true; }},
        {"i3", useI3},
    };
    const auto backToOpenbox = qScopeGuard([] {
        EXPECT_TRUE(TestSession::instance().replaceWindowManager({"openbox", "--sm-disable"}));
    });
    AlertRequest notice{QStringLiteral("Tessarine"),
                        QStringLiteral("A large image went."),
                        {},
                        AlertStyle::Warning,
                        {}};
    notice.takesKeyboard = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.useWindowManager());
        GtkEntry entry;
        ASSERT_TRUE(entry.waitUntilReady());
        const Clicked clicked = clickIntoNotice(notice);
        ASSERT_TRUE(clicked.box) << "no notice came";
        EXPECT_TRUE(clicked.tookKeyboard)
            << "a click left the keyboard with window " << keyboardFocus();
        EXPECT_EQ(clicked.answer.button, 0);
        EXPECT_TRUE(entry.text().isEmpty()) << entry.text().toStdString();
    }
}
