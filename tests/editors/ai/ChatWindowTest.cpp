#include "editors/ai/AiChatView.h"
#include "editors/ai/AiChatWindow.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include "LoopbackHttpServer.h"
#include "Tools.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace {

// Web views share their drawing contexts; set before the application exists.
[[maybe_unused]] const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

const QByteArray kChatPage = R"(<!doctype html><html><body>
<textarea id="prompt" rows="4" cols="40"></textarea>
</body></html>)";

class ChatWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        server.serve(QStringLiteral("/chat"), {200, "text/html", kChatPage, {}, 0, false, false});
    }

    int chatRequests() const { return server.requests.count(QStringLiteral("/chat")); }

    QVariant runScript(AiChatWindow& window, const QString& script)
    {
        std::optional<QVariant> result;
        window.webview()->page()->runJavaScript(script,
                                                [&](const QVariant& value) { result = value; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 10000)) << script.toStdString();
        return result.value_or(QVariant());
    }

    void sendChord(AiChatWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = window.webview()->focusProxy();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
    }

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    LoopbackHttpServer server;
};

TEST_F(ChatWindowTest, EveryShowingLoadsThePageAndTheHotKeyToggles)
{
    settings->setString(DefaultsKey::AIChatPageAddress, server.url("/chat").toString());
    AiChatWindow window(*settings, folder.filePath(QStringLiteral("profile")));
    // Each load waited for is over before the next begins: on a busy machine
    // the end of one came after the next had been asked for, and the page
    // was then scripted before its elements were there.
    int loaded = 0;
    QObject::connect(window.webview(), &QWebEngineView::loadFinished, &window, [&](bool ok) {
        if (ok)
            ++loaded;
    });

    window.showWindow();
    ASSERT_TRUE(waitFor([&] { return loaded == 1; }, 30000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(chatRequests(), 1);
    // The profile keeps its data in the folder given, not in memory.
    EXPECT_FALSE(window.profile()->isOffTheRecord());
    EXPECT_EQ(window.profile()->persistentStoragePath(),
              folder.filePath(QStringLiteral("profile")));

    // Shown again while open: the page is loaded again.
    window.showWindow();
    ASSERT_TRUE(waitFor([&] { return chatRequests() == 2 && loaded == 2; }, 30000));

    // The hot key hides a visible window and shows (and reloads) a hidden one.
    window.toggleWindow();
    EXPECT_FALSE(window.isVisible());
    window.toggleWindow();
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(waitFor([&] { return chatRequests() == 3 && loaded == 3; }, 30000));

    // Ctrl+V pastes the clipboard into the page, Ctrl+C copies its selection.
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    runScript(window, QStringLiteral("document.getElementById('prompt').focus()"));
    window.webview()->setFocus();
    sendChord(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor(
        [&] {
            return runScript(window, QStringLiteral("document.getElementById('prompt').value"))
                       .toString() == QStringLiteral("from the clipboard");
        },
        10000));
    runScript(window, QStringLiteral("document.getElementById('prompt').value = 'page text';"
                                     "document.getElementById('prompt').select()"));
    sendChord(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitFor(
        [] { return QApplication::clipboard()->text() == QStringLiteral("page text"); }, 10000));
}

// A page without a title takes the window's, so a screen reader names the
// page; a page's own title stays.
TEST_F(ChatWindowTest, APageWithoutATitleIsNamedAsTheWindowIs)
{
    server.serve(QStringLiteral("/titled"),
                 {200,
                  "text/html",
                  "<html><head><title>Chat service</title></head></html>",
                  {},
                  0,
                  false,
                  false});
    for (const auto& page :
         {std::pair{QStringLiteral("/chat"), QStringLiteral("Tessarine AI")},
          std::pair{QStringLiteral("/titled"), QStringLiteral("Chat service")}}) {
        const QString& title = page.second;
        settings->setString(DefaultsKey::AIChatPageAddress, server.url(page.first).toString());
        AiChatWindow window(*settings, folder.filePath(QStringLiteral("profile")));
        window.showWindow();
        EXPECT_TRUE(waitFor([&] { return window.webview()->page()->title() == title; }, 30000))
            << window.webview()->page()->title().toStdString();
    }
}

TEST_F(ChatWindowTest, TheEditingChordsAndNoOthersAreTaken)
{
    AiChatWindow window(*settings, QString());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    } cases[] = {
        {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_C, Qt::ControlModifier, true},
        {Qt::Key_X, Qt::ControlModifier, true},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_V, Qt::NoModifier, false},
        {Qt::Key_A, Qt::ControlModifier, false},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(window.webview()->handleEditShortcut(&event), c.taken)
            << c.key << " " << int(c.modifiers);
    }
}

TEST_F(ChatWindowTest, WithoutAWebAddressTheWindowOpensWithoutAPage)
{
    for (const QString& address : {QString(), QStringLiteral("ftp://example.org/chat"),
                                   QStringLiteral("file:///etc/passwd")}) {
        settings->setString(DefaultsKey::AIChatPageAddress, address);
        AiChatWindow window(*settings, QString());
        QString problem;
        EXPECT_TRUE(window.pageAddress(&problem).isEmpty()) << address.toStdString();
        window.showWindow();
        EXPECT_TRUE(window.isVisible());
        auto* notice = window.findChild<QLabel*>(QStringLiteral("notice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), problem);
        EXPECT_TRUE(window.webview()->url().isEmpty());
    }
    EXPECT_EQ(chatRequests(), 0);
}

// A helper started again puts the window where the user left it in the one
// before, instead of in the middle of the screen.
TEST_F(ChatWindowTest, APlacedWindowShowsWhereItWasPlaced)
{
    AiChatWindow window(*settings, QString());
    const QRect frame(40, 50, 620, 430);
    window.placeAt(frame);
    window.showWindow();
    EXPECT_TRUE(waitFor([&] { return window.isVisible() && window.geometry() == frame; }, 5000))
        << window.geometry().x() << "," << window.geometry().y() << " " << window.geometry().width()
        << "x" << window.geometry().height();
}

} // namespace
