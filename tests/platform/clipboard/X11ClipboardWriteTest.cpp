#include "ClipboardTestSupport.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/x11/XcbConnection.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Ids = ClipboardTypeIds;

QList<QByteArray> targetList()
{
    const ReadBack targets = xclipRead("TARGETS");
    QList<QByteArray> list;
    for (const QByteArray& line : targets.data.split('\n')) {
        if (!line.isEmpty())
            list.append(line);
    }
    return list;
}

// Another client of the X server, with a window of its own.
struct OtherClient {
    OtherClient() : c(x.get()), window(xcb_generate_id(c))
    {
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~OtherClient()
    {
        xcb_destroy_window(c, window);
        x.flush();
    }
    // Returns once the server has carried out every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    XcbConnection x;
    xcb_connection_t* c;
    xcb_window_t window;
};

class X11ClipboardWrite : public ::testing::Test {
protected:
    X11Clipboard systemClipboard;

    // Waits until a reader sees our content (ownership is taken on the
    // owner's thread).
    void waitUntilServed()
    {
        ASSERT_TRUE(waitFor([] { return xclipRead("TARGETS").data.contains("TIMESTAMP"); }, 10000));
    }

    // Writes the content, as for a paste: `fetched` says, once it is told,
    // whether the paste's fetch of it came (within timeoutMs).
    void writeForPaste(const ClipboardContent& content, int timeoutMs = 10000)
    {
        fetched.reset();
        const qint64 count = systemClipboard.writeContent(content);
        systemClipboard.notifyWhenFetched(count, timeoutMs, &m_pasteContext,
                                          [this](bool f) { fetched = f; });
    }
    std::optional<bool> fetched;

private:
    QObject m_pasteContext;
};

} // namespace

TEST_F(X11ClipboardWrite, ServesEveryMappedFormatToXclip)
{
    const QByteArray largePng = noisePng(1500, 1100);
    const QByteArray pdf = "%PDF-1.4\n%%EOF\n";
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    ClipboardContent content;
    content.setData(Ids::String, "gr\xc3\xbc\xc3\x9f");
    content.setData(Ids::Html, "<b>gr\xc3\xbc\xc3\x9f</b>");
    content.setData(Ids::Rtf, "{\\rtf1 x}");
    content.setData(Ids::Png, largePng);
    content.setData(Ids::Pdf, pdf);
    content.setData(Ids::FileUrl, "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt");
    content.setData(Ids::Svg, svg);
    content.setData("com.apple.webarchive", "archive");
    const qint64 count = systemClipboard.writeContent(content);
    EXPECT_EQ(systemClipboard.changeCount(), count);
    EXPECT_TRUE(systemClipboard.isContentReady());
    EXPECT_TRUE(systemClipboard.currentSnapshot().ownContent);
    waitUntilServed();

    const QList<QByteArray> targets = targetList();
    for (const char* expected :
         {"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "text/plain;charset=utf-8", "STRING",
          "TEXT", "text/html", "text/rtf", "application/rtf", "image/png", "application/pdf",
          "text/uri-list", "x-special/gnome-copied-files", "image/svg+xml", "com.apple.webarchive"})
        EXPECT_TRUE(targets.contains(expected)) << expected;

    struct Expected {
        QByteArray target;
        QByteArray data;
    };
    const Expected replies[] = {
        {"UTF8_STRING", "gr\xc3\xbc\xc3\x9f"},
        {"STRING", "gr\xfc\xdf"},
        {"text/html", "<b>gr\xc3\xbc\xc3\x9f</b>"},
        {"text/rtf", "{\\rtf1 x}"},
        {"application/pdf", pdf},
        {"text/uri-list", "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"},
        {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c.txt"},
        {"image/svg+xml", svg},
        {"com.apple.webarchive", "archive"},
        {"image/png", largePng}, // larger than one part: sent in parts
    };
    for (const Expected& expected : replies) {
        const ReadBack read = xclipRead(expected.target);
        EXPECT_TRUE(read.ok) << expected.target.constData();
        EXPECT_TRUE(read.data == expected.data) << expected.target.constData();
    }
    const ToolResult xsel = runTool(QStringLiteral("xsel"),
                                    {QStringLiteral("--clipboard"), QStringLiteral("--output")});
    EXPECT_EQ(xsel.out, QByteArray("gr\xc3\xbc\xc3\x9f"));
}

TEST_F(X11ClipboardWrite, TiffOnlyImageIsAlsoServedAsPng)
{
    ClipboardContent content;
    content.setData(Ids::Tiff, tiffImage(30, 20));
    systemClipboard.writeContent(content);
    waitUntilServed();
    const ReadBack png = xclipRead("image/png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(QImage::fromData(png.data, "PNG").size(), QSize(30, 20));
}

TEST_F(X11ClipboardWrite, ClearLeavesNothingToRead)
{
    ClipboardContent content;
    content.setData(Ids::String, "before");
    systemClipboard.writeContent(content);
    const qint64 count = systemClipboard.clearContents();
    EXPECT_TRUE(systemClipboard.types().isEmpty());
    EXPECT_TRUE(waitFor([] { return !xclipRead("UTF8_STRING").ok; }, 10000));
    EXPECT_EQ(systemClipboard.changeCount(), count);
}

TEST_F(X11ClipboardWrite, AnswersMultipleAndTimestamp)
{
    ClipboardContent content;
    content.setData(Ids::String, "one");
    content.setData(Ids::Html, "<i>two</i>");
    systemClipboard.writeContent(content);
    waitUntilServed();

    OtherClient other;
    XcbConnection& x = other.x;
    xcb_connection_t* c = other.c;
    const xcb_window_t window = other.window;
    const xcb_atom_t pairs[] = {x.atom("UTF8_STRING"), x.atom("P1"),      x.atom("text/html"),
                                x.atom("P2"),          x.atom("no/such"), x.atom("P3")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.atom("PAIRS"), x.atom("ATOM_PAIR"), 32,
                        6, pairs);
    xcb_convert_selection(c, window, x.atom("CLIPBOARD"), x.atom("MULTIPLE"), x.atom("PAIRS"),
                          XCB_CURRENT_TIME);
    xcb_convert_selection(c, window, x.atom("CLIPBOARD"), x.atom("TIMESTAMP"), x.atom("TIME"),
                          XCB_CURRENT_TIME);
    x.flush();
    int notified = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & ~0x80) == XCB_SELECTION_NOTIFY)
                    ++notified;
                std::free(event);
            }
            return notified == 2;
        },
        5000));
    EXPECT_EQ(x.property(window, x.atom("P1")), QByteArray("one"));
    EXPECT_EQ(x.property(window, x.atom("P2")), QByteArray("<i>two</i>"));
    // The pair it can't serve has its property replaced by None.
    const QByteArray answered = x.property(window, x.atom("PAIRS"));
    ASSERT_EQ(answered.size(), 24);
    EXPECT_EQ(reinterpret_cast<const xcb_atom_t*>(answered.constData())[5], XCB_ATOM_NONE);
    const QByteArray time = x.property(window, x.atom("TIME"), XCB_ATOM_INTEGER);
    ASSERT_EQ(time.size(), 4);
    EXPECT_NE(*reinterpret_cast<const quint32*>(time.constData()), 0u);
}

TEST_F(X11ClipboardWrite, PasteRestoreWaitsUntilTheTargetFetched)
{
    ClipboardContent content;
    content.setData(Ids::String, "pasted");
    content.setData(Ids::Png, noisePng(600, 600)); // sent in parts

    for (const QByteArray target : {QByteArray("UTF8_STRING"), QByteArray("image/png")}) {
        SCOPED_TRACE(target.constData());
        writeForPaste(content);
        waitUntilServed(); // asking for the list of formats is no fetch
        waitFor([] { return false; }, 50);
        EXPECT_FALSE(fetched.has_value());
        ASSERT_TRUE(xclipRead(target).ok);
        ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
        EXPECT_TRUE(*fetched);
    }

    // Nobody fetches: the time is up.
    writeForPaste(content, 100);
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_FALSE(*fetched);

    // Replaced before anyone fetched it.
    writeForPaste(content);
    systemClipboard.clearContents();
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_FALSE(*fetched);
}

// A program that reads each new copy as it comes (a screen reader, a
// clipboard manager) is not the one the paste is for: only the fetch of the
// program with the keyboard focus counts, though it comes after the other.
TEST_F(X11ClipboardWrite, OnlyTheFetchOfTheProgramWithTheKeyboardIsThePastes)
{
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ClipboardContent content;
    content.setData(Ids::String, "pasted");
    writeForPaste(content);
    ASSERT_TRUE(xclipRead("UTF8_STRING").ok);
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(fetched.has_value());
    ASSERT_EQ(runTool(QStringLiteral("xdotool"), {"key", "ctrl+v"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_TRUE(*fetched);
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("pasted"); }))
        << entry.text().toStdString();
}

// A program may read the clipboard through a connection of its own to the
// display, beside the one its windows are on (office suites do): its fetch
// for the window that has the keyboard is the paste's.
TEST_F(X11ClipboardWrite, AFetchThroughAnotherConnectionOfTheProgramWithTheKeyboardIsThePastes)
{
    const std::unique_ptr<GtkEntry> entry = GtkEntry::pastingThroughItsOwnConnection();
    ASSERT_TRUE(entry->waitUntilReady());
    ClipboardContent content;
    content.setData(Ids::String, "pasted apart");
    writeForPaste(content);
    ASSERT_EQ(runTool(QStringLiteral("xdotool"), {"key", "ctrl+v"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return entry->text() == QStringLiteral("pasted apart"); }))
        << entry->text().toStdString();
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }, 10000));
    EXPECT_TRUE(*fetched);
}

// Our write takes the clipboard from the program with the keyboard, which
// takes in its loss only when it comes to it in its queue, and pastes its own
// copy until then: the paste keys wait until it has (its answer to a ping
// sent after the loss). A program that answers no ping gets a moment; a hung
// one holds them up no longer than the bound. Taken from another program,
// they go at once.
TEST_F(X11ClipboardWrite, PasteKeysWaitUntilTheProgramWithTheKeyboardTookInItsLoss)
{
    enum class Until { ItsLoss, AMoment, TheBound, Never };
    struct Case {
        const char* what;
        QStringList options;
        Until waits;
    };
    const Case cases[] = {
        {"busy", {"--lag-ms", "300"}, Until::ItsLoss},
        {"busy, without ping", {"--lag-ms", "1000", "--no-ping"}, Until::AMoment},
        {"hung", {"--lag-ms", "6000"}, Until::TheBound},
        {"another program owned it", {}, Until::Never},
    };
    ClipboardContent content;
    content.setData(Ids::String, "ours");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BusyPasteTarget target(QStringLiteral("its own"), c.options);
        ASSERT_TRUE(target.waitUntilReady());
        OwnerProcess other;
        if (c.waits == Until::Never)
            other = startXclip("text/x-another", "another's");
        QObject context;
        std::optional<qint64> ranAt;
        const qint64 wrote = monotonicMilliseconds();
        const qint64 count = systemClipboard.writeContent(content);
        systemClipboard.afterFocusedOwnerLetGo(count, &context,
                                               [&] { ranAt = monotonicMilliseconds(); });
        if (c.waits == Until::Never) {
            EXPECT_TRUE(ranAt.has_value());
            continue;
        }
        EXPECT_FALSE(ranAt.has_value());
        ASSERT_TRUE(waitFor([&] { return ranAt.has_value(); }, 10000));
        switch (c.waits) {
        case Until::ItsLoss:
            ASSERT_TRUE(target.lostAt().has_value());
            EXPECT_GE(*ranAt, *target.lostAt());
            break;
        case Until::AMoment:
        case Until::TheBound: {
            const int bound = c.waits == Until::AMoment ? X11Clipboard::kUnpingableWaitMs
                                                        : X11Clipboard::kLetGoWaitMs;
            // (A timer may fire a twentieth early.)
            EXPECT_GE(*ranAt - wrote, bound * 19 / 20);
            // Before the program took in its loss.
            EXPECT_FALSE(target.lostAt().has_value());
            break;
        }
        case Until::Never:
            break;
        }
    }
}

// A paste's target is known while a program's window has the keyboard, not
// while no window or the root window has it.
TEST_F(X11ClipboardWrite, ThePasteTargetIsKnownWhileAProgramHasTheKeyboard)
{
    OtherClient other;
    for (const xcb_window_t focus : {xcb_window_t(XCB_NONE), other.x.root()}) {
        xcb_set_input_focus(other.c, XCB_INPUT_FOCUS_POINTER_ROOT, focus, XCB_CURRENT_TIME);
        other.sync();
        EXPECT_FALSE(systemClipboard.canTellPasteTarget()) << focus;
    }
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    EXPECT_TRUE(systemClipboard.canTellPasteTarget());
}

// The program a copy key sent now goes to is told as a copy's owner is: a
// copy that program makes is its, whichever of its windows owns it (a
// toolkit copies from a window of its own, not the one with the keyboard);
// another program's copy is not.
TEST_F(X11ClipboardWrite, ACopyIsToldAsThatOfTheProgramWithTheKeyboardWhenItMadeIt)
{
    const auto ownerOf = [&](const QByteArray& text) {
        ClipboardProgram owner;
        waitForContent(systemClipboard, [&](const ClipboardSnapshot& copy) {
            owner = copy.owner;
            return copy.content.data(Ids::String) == text;
        });
        return owner;
    };
    GtkEntry entry(QStringLiteral("tessarine-entry"), QStringLiteral("the entry's"));
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(entry.selectAll());
    const ClipboardProgram entryWithKeyboard = systemClipboard.programWithKeyboard();
    ASSERT_TRUE(entryWithKeyboard.isKnown());
    EXPECT_EQ(entryWithKeyboard.process, entry.processId());
    ASSERT_EQ(runTool(QStringLiteral("xdotool"), {"key", "ctrl+c"}).exitCode, 0);
    const ClipboardProgram entrysCopy = ownerOf("the entry's");
    EXPECT_TRUE(entrysCopy.isSameProgram(entryWithKeyboard));
    EXPECT_EQ(entrysCopy.process, entry.processId());

    const OwnerProcess xclip = startXclip("UTF8_STRING", "xclip's");
    const ClipboardProgram xclipsCopy = ownerOf("xclip's");
    ASSERT_TRUE(xclipsCopy.isKnown());
    EXPECT_FALSE(xclipsCopy.isSameProgram(entryWithKeyboard));
    EXPECT_EQ(xclipsCopy.process, xclip.process()->processId());

    BusyPasteTarget target(QStringLiteral("the busy one's"));
    ASSERT_TRUE(target.waitUntilReady());
    const ClipboardProgram targetWithKeyboard = systemClipboard.programWithKeyboard();
    const ClipboardProgram targetsCopy = ownerOf("the busy one's");
    EXPECT_TRUE(targetsCopy.isSameProgram(targetWithKeyboard));
    EXPECT_NE(targetsCopy.window, targetWithKeyboard.window);
    EXPECT_FALSE(targetsCopy.isSameProgram(entryWithKeyboard));
    EXPECT_FALSE(xclipsCopy.isSameProgram(targetWithKeyboard));
}

// Windows made through two connections of one process: two connections, one
// process, as the server tells them.
TEST(X11Windows, TheMakerOfAWindowIsItsConnectionAndItsProcess)
{
    OtherClient first;
    OtherClient second;
    const X11Windows::WindowMaker firstMaker = X11Windows::makerOf(first.x, first.window);
    const X11Windows::WindowMaker secondMaker = X11Windows::makerOf(first.x, second.window);
    EXPECT_NE(firstMaker.connection, 0u);
    EXPECT_NE(firstMaker.connection, secondMaker.connection);
    EXPECT_EQ(firstMaker.process, uint32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(secondMaker.process, firstMaker.process);
    EXPECT_EQ(X11Windows::makerOf(first.x, first.x.root()).connection, 0u);
}

TEST_F(X11ClipboardWrite, AnotherClipboardInThisProcessReadsItAsAForeignCopy)
{
    X11Clipboard other;
    const qint64 before = other.changeCount();
    ClipboardContent content;
    content.setData(Ids::String, "between two connections");
    content.setData(Ids::Url, "https://example.org/page");
    systemClipboard.writeContent(content);
    ASSERT_TRUE(waitForContent(
        other, [&](const ClipboardSnapshot& s) { return s.changeCount > before && !s.isEmpty(); }));
    const ClipboardSnapshot snapshot = other.currentSnapshot();
    EXPECT_FALSE(snapshot.ownContent);
    EXPECT_EQ(snapshot.content, content);
}

TEST_F(X11ClipboardWrite, ACopyOvertakenByOurWriteLeavesOurContentServed)
{
    ClipboardContent first;
    first.setData(Ids::String, "first");
    systemClipboard.writeContent(first);
    waitUntilServed();

    // Another client takes the clipboard while the server works for it alone;
    // our next write is then taken right after it. The other client's change
    // (and our loss of the first content) reach our owner thread while it is
    // taking the clipboard for the second content, and are handled after.
    OtherClient other;
    const xcb_atom_t clipboard = other.x.atom("CLIPBOARD");
    xcb_grab_server(other.c);
    other.sync();
    std::thread foreign([&] {
        // Time for our owner thread to start its request, which the server
        // holds back until the grab ends. (Too little time only makes the
        // other change come first, in order: the test then passes anyway.)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xcb_set_selection_owner(other.c, other.window, clipboard, XCB_CURRENT_TIME);
        other.sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xcb_ungrab_server(other.c);
        other.sync();
    });
    ClipboardContent second;
    second.setData(Ids::String, "second");
    const qint64 count = systemClipboard.writeContent(second);
    foreign.join();

    // The server made us the owner last: we serve the second content, and the
    // overtaken change is no change of ours.
    EXPECT_TRUE(waitFor([] { return xclipRead("UTF8_STRING").data == "second"; }, 5000))
        << xclipRead("UTF8_STRING").data.constData();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(systemClipboard.changeCount(), count);
    EXPECT_EQ(systemClipboard.currentSnapshot().content, second);
}

TEST_F(X11ClipboardWrite, ACopyReportedWhileOurWriteWaitsIsNotCountedAfterIt)
{
    ClipboardContent first;
    first.setData(Ids::String, "first");
    systemClipboard.writeContent(first);
    waitUntilServed();

    OtherClient other;
    XcbConnection& x = other.x;
    xcb_connection_t* c = other.c;
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    const xcb_atom_t pair[] = {x.atom("UTF8_STRING"), x.atom("P1")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, other.window, x.atom("PAIRS"),
                        x.atom("ATOM_PAIR"), 32, 2, pair);
    // While the server works for this client alone, our owner thread is held
    // up answering it (it reads the list of a MULTIPLE request), and this
    // client takes the clipboard. Our write comes while the owner thread is
    // still held up: it is counted before the other client's change is seen.
    xcb_grab_server(c);
    xcb_convert_selection(c, other.window, clipboard, x.atom("MULTIPLE"), x.atom("PAIRS"),
                          XCB_CURRENT_TIME);
    xcb_set_selection_owner(c, other.window, clipboard, XCB_CURRENT_TIME);
    other.sync();
    std::thread foreign([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xcb_ungrab_server(c);
        other.sync();
    });
    ClipboardContent second;
    second.setData(Ids::String, "second");
    std::vector<ClipboardSnapshot> read;
    QObject context;
    QObject::connect(&systemClipboard, &SystemClipboard::contentRead, &context,
                     [&](const ClipboardSnapshot& snapshot) { read.push_back(snapshot); });
    const qint64 count = systemClipboard.writeContent(second);
    foreign.join();

    // Our write came last at the server: the other change was overtaken.
    EXPECT_TRUE(waitFor([] { return xclipRead("UTF8_STRING").data == "second"; }, 5000))
        << xclipRead("UTF8_STRING").data.constData();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(systemClipboard.changeCount(), count);
    EXPECT_TRUE(systemClipboard.currentSnapshot().ownContent);
    EXPECT_TRUE(read.empty()) << "our own content came back as a copy";
}
