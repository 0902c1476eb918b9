#include "ClipboardTestSupport.h"
#include "ConsoleCapture.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/clipboard/X11SelectionReader.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Ids = ClipboardTypeIds;

struct ForeignCopy {
    const char* name;
    QByteArray target;
    QByteArray data;
    QString type;
    QByteArray expected;
};

QList<ForeignCopy> foreignCopies()
{
    const QByteArray png = noisePng(64, 48);
    static const QByteArray largePng = noisePng(1500, 1100); // about 5 MB: read in parts
    const QByteArray pdf = "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n";
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" "
                           "height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
    return {
        {"text", "UTF8_STRING", "h\xc3\xa9llo w\xc3\xb6rld", Ids::String,
         "h\xc3\xa9llo w\xc3\xb6rld"},
        {"Latin-1 text", "STRING", "caf\xe9", Ids::String, "caf\xc3\xa9"},
        {"HTML", "text/html", "<p><b>bold</b></p>", Ids::Html, "<p><b>bold</b></p>"},
        {"RTF", "text/rtf", "{\\rtf1\\ansi {\\b bold}}", Ids::Rtf, "{\\rtf1\\ansi {\\b bold}}"},
        {"PNG", "image/png", png, Ids::Png, png},
        {"large PNG", "image/png", largePng, Ids::Png, largePng},
        {"PDF", "application/pdf", pdf, Ids::Pdf, pdf},
        {"file list", "text/uri-list", "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n",
         Ids::FileUrl, "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt"},
        {"SVG", "image/svg+xml", svg, Ids::Svg, svg},
    };
}

class X11ClipboardRead : public ::testing::Test {
protected:
    X11Clipboard systemClipboard;
};

} // namespace

TEST_F(X11ClipboardRead, ReadsEveryMappedFormatThatXclipCopies)
{
    ASSERT_TRUE(systemClipboard.isValid());
    const QList<ForeignCopy> copies = foreignCopies();
    ASSERT_GT(copies.at(5).data.size(), 4 * 1024 * 1024);
    for (const ForeignCopy& copy : copies) {
        SCOPED_TRACE(copy.name);
        const qint64 before = systemClipboard.changeCount();
        int changes = 0;
        QMetaObject::Connection connection =
            QObject::connect(&systemClipboard, &SystemClipboard::changed, [&] { ++changes; });
        OwnerProcess owner = startXclip(copy.target, copy.data);
        ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
            return s.changeCount > before && s.content.hasType(copy.type);
        }));
        EXPECT_TRUE(waitFor([&] { return changes >= 1; }));
        QObject::disconnect(connection);
        const std::optional<ClipboardSnapshot> snapshot = readNow(systemClipboard);
        ASSERT_TRUE(snapshot);
        EXPECT_TRUE(snapshot->complete);
        EXPECT_FALSE(snapshot->ownContent);
        EXPECT_EQ(snapshot->content.types(), QStringList{copy.type});
        EXPECT_TRUE(*snapshot->content.data(copy.type) == copy.expected)
            << snapshot->content.data(copy.type)->left(200).toStdString();
    }
}

TEST_F(X11ClipboardRead, ReadsWhatXselCopies)
{
    const qint64 before = systemClipboard.changeCount();
    std::unique_ptr<QProcess> xsel(startTool(
        QStringLiteral("xsel"),
        {QStringLiteral("--nodetach"), QStringLiteral("--clipboard"), QStringLiteral("--input")},
        "copied with xsel \xe2\x9c\x93"));
    ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
        return s.changeCount > before && s.content.hasType(Ids::String);
    }));
    EXPECT_EQ(systemClipboard.string(Ids::String), QStringLiteral(u"copied with xsel ✓"));
    xsel->kill();
    xsel->waitForFinished();
}

TEST_F(X11ClipboardRead, OwnerWithSeveralFormatsGivesOneRepresentationEach)
{
    const qint64 before = systemClipboard.changeCount();
    OwnerProcess owner = startTestOwner({"--text", "UTF8_STRING=plain", "--text", "STRING=plain",
                                         "--text", "text/html=<i>plain</i>", "--text",
                                         "image/png=PNG", "--text", "image/jpeg=JPEG", "--text",
                                         "image/bmp=BMP", "--text", "application/x-custom=custom",
                                         "--text", "org.nspasteboard.TransientType="});
    ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
        return s.changeCount > before && !s.isEmpty();
    }));
    const ClipboardSnapshot snapshot = systemClipboard.currentSnapshot();
    // The synthesised image conversions are not fetched.
    EXPECT_EQ(snapshot.content.types(), (QStringList{Ids::Transient, Ids::String, Ids::Html,
                                                     Ids::Png, "application/x-custom"}));
    EXPECT_EQ(snapshot.content.data("application/x-custom"), QByteArray("custom"));
}

TEST_F(X11ClipboardRead, StalledOwnerLeavesTheGuiThreadResponsive)
{
    for (const char* stalled : {"UTF8_STRING", "*"}) {
        SCOPED_TRACE(stalled);
        systemClipboard.setReadTimeout(1500);
        const qint64 before = systemClipboard.changeCount();
        OwnerProcess owner = startTestOwner({"--text", "text/html=<b>answered</b>", "--text",
                                             "UTF8_STRING=never", "--stall", stalled});
        // The GUI thread keeps running its timers while the owner is read.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        sinceTick.start();
        ticker.start(5);
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(waitFor([&] { return systemClipboard.changeCount() > before; }, 5000));
        const std::optional<ClipboardSnapshot> snapshot = readNow(systemClipboard, 5000);
        ticker.stop();
        ASSERT_TRUE(snapshot);
        EXPECT_FALSE(snapshot->complete);
        EXPECT_LT(elapsed.elapsed(), 4500);
        // A GUI thread that waited for the owner would miss its timer for the
        // whole budget.
        EXPECT_LT(longestGap, 700);
        // What was answered before the stall is kept; the stalled format isn't.
        EXPECT_FALSE(snapshot->content.hasType(Ids::Html));
        EXPECT_FALSE(snapshot->content.hasType(Ids::String));
        // The owner's going is a change of its own: it is seen before the
        // next owner comes, so that one's change is not taken for it.
        const qint64 read = systemClipboard.changeCount();
        owner.stop();
        ASSERT_TRUE(waitFor([&] { return systemClipboard.changeCount() > read; }, 5000));
    }
}

// A large format comes in many parts; an owner that sends each in good time
// is waited for, however long the whole takes.
TEST_F(X11ClipboardRead, ATransferInPartsIsBoundPerPartNotAsAWhole)
{
    // Each part comes well within the budget even on a loaded machine, where
    // the owner, the X server and the reader may each be scheduled late.
    systemClipboard.setReadTimeout(800);
    const QByteArray text(20 * 64 * 1024, 't');
    const QString file = writeTestFile(QStringLiteral("parted"), text);
    const qint64 before = systemClipboard.changeCount();
    QElapsedTimer elapsed;
    elapsed.start();
    // Twenty parts 200 ms apart: four seconds in all, five budgets.
    OwnerProcess owner =
        startTestOwner({"--data", "UTF8_STRING=" + file, "--part-delay-ms", "200"});
    ASSERT_TRUE(waitForContent(
        systemClipboard, [&](const ClipboardSnapshot& s) { return s.changeCount > before; },
        20000));
    const ClipboardSnapshot snapshot = systemClipboard.currentSnapshot();
    EXPECT_TRUE(snapshot.complete);
    EXPECT_EQ(snapshot.content.data(Ids::String).value_or(QByteArray()).size(), text.size());
    EXPECT_GT(elapsed.elapsed(), 3000);
}

// A picture that never comes leaves a copy without it; when nothing but the
// picture's markup came (a browser's "Copy Image"), that copy would be a
// clip that shows nothing: it is not kept. Text that came is kept.
TEST_F(X11ClipboardRead, ACopyWhosePictureNeverCameKeepsOnlyItsText)
{
    systemClipboard.setPictureReadTimeout(800);
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList kept;
    };
    const Case cases[] = {
        {"markup and picture",
         {"--text", "text/html=<img src=\"https://example.org/a.png\">", "--text",
          "image/png=never", "--stall", "image/png"},
         {}},
        {"text and picture",
         {"--text", "UTF8_STRING=A1 text", "--text", "image/png=never", "--stall", "image/png"},
         {Ids::String}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = systemClipboard.changeCount();
        OwnerProcess owner = startTestOwner(c.arguments);
        ASSERT_TRUE(waitFor([&] { return systemClipboard.changeCount() > before; }, 5000));
        const std::optional<ClipboardSnapshot> snapshot = readNow(systemClipboard, 10000);
        ASSERT_TRUE(snapshot);
        EXPECT_FALSE(snapshot->complete);
        EXPECT_EQ(snapshot->content.types(), c.kept);
    }
}

// An owner that answers after the read gave up writes into the window that
// asked, whole or in parts. A plain Xlib program (xclip is one) ends on an
// error such as a write into a window that is gone, and its copy goes with
// it: the window stays, and what comes late is taken in, with no read of the
// clipboard to come, to the last part.
TEST_F(X11ClipboardRead, AnOwnerThatAnswersAfterTheReadGaveUpLivesOn)
{
    systemClipboard.setPictureReadTimeout(800);
    const QByteArray png = noisePng(200, 150);
    ASSERT_GT(png.size(), 4 * 16384);
    const QString file = writeTestFile(QStringLiteral("late-picture"), png);
    struct Case {
        const char* what;
        QStringList arguments;
    };
    const Case cases[] = {
        {"whole", {}},
        {"in parts", {"--part-bytes", "16384"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = systemClipboard.changeCount();
        OwnerProcess owner = startLateXlibOwner(
            QStringList{"--data", "image/png=" + file, "--answer-after-ms", "2000"} + c.arguments);
        ASSERT_TRUE(waitFor([&] { return systemClipboard.changeCount() > before; }, 5000));
        const std::optional<ClipboardSnapshot> snapshot = readNow(systemClipboard, 10000);
        ASSERT_TRUE(snapshot);
        EXPECT_FALSE(snapshot->complete);
        EXPECT_EQ(lateOwnerAnswer(owner, 15000), "answered");
        // It still owns the clipboard, and gives its copy to the next reader.
        const ReadBack back = xclipRead("image/png");
        EXPECT_TRUE(back.ok && back.data == png) << back.data.size() << " bytes";
    }
}

// The user copies again while a program is still making the picture of its
// copy: that copy keeps what came before (its text), handed on before the
// next one. A copy of a picture whose picture never came, with nothing but
// its markup, is not kept, as it is not when its owner stops answering.
TEST_F(X11ClipboardRead, ACopyCutShortByTheNextKeepsTheFormatsThatCame)
{
    // (As the engine reads them: a password is kept, in memory only.)
    systemClipboard.setConcealedDataFetched(true);
    const QString file = writeTestFile(QStringLiteral("late-picture"), noisePng(64, 48));
    struct Case {
        const char* what;
        QStringList others;
        QStringList kept;
    };
    const Case cases[] = {
        {"text and picture", {"--text", "UTF8_STRING=first copy"}, {Ids::String}},
        // A password stays marked as one.
        {"a password and a picture",
         {"--text", "x-kde-passwordManagerHint=secret", "--text", "UTF8_STRING=first copy"},
         {Ids::String, Ids::Concealed}},
        {"markup and picture", {"--text", "text/html=<img src=\"https://example.org/a.png\">"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<ClipboardSnapshot> read;
        QMetaObject::Connection connection =
            QObject::connect(&systemClipboard, &SystemClipboard::contentRead,
                             [&](const ClipboardSnapshot& snapshot) {
                                 // (The emptied clipboard of the case before is no copy.)
                                 if (!snapshot.content.isEmpty())
                                     read.append(snapshot);
                             });
        OwnerProcess late = startLateXlibOwner(
            c.others + QStringList{"--data", "image/png=" + file, "--answer-when-told"});
        ASSERT_TRUE(lateOwnerWasAsked(late, 10000));
        OwnerProcess next = startXclip("UTF8_STRING", "next");
        ASSERT_TRUE(waitFor(
            [&] {
                return !read.isEmpty() &&
                       read.last().content.string(Ids::String) == QStringLiteral("next");
            },
            10000));
        QObject::disconnect(connection);
        ASSERT_EQ(read.size(), c.kept.isEmpty() ? 1 : 2);
        if (!c.kept.isEmpty()) {
            const ClipboardSnapshot& first = read.first();
            EXPECT_FALSE(first.complete);
            EXPECT_LT(first.changeCount, read.last().changeCount);
            EXPECT_EQ(first.content.types().join(u' ').toStdString(),
                      c.kept.join(u' ').toStdString());
            EXPECT_EQ(first.content.string(Ids::String), QStringLiteral("first copy"));
        }
        EXPECT_TRUE(read.last().complete);
        // Its picture comes later into a window that is still there.
        tellLateOwnerToAnswer(late);
        EXPECT_EQ(lateOwnerAnswer(late, 15000), "answered");
    }
}

TEST_F(X11ClipboardRead, SecretHintIsHonouredWithoutFetchingTheText)
{
    const QString log = writeTestFile(QStringLiteral("owner-log"), {});
    const qint64 before = systemClipboard.changeCount();
    OwnerProcess owner = startTestOwner({"--text", "UTF8_STRING=hunter2", "--text",
                                         "x-kde-passwordManagerHint=secret", "--text",
                                         "text/html=<b>hunter2</b>", "--log", log});
    ASSERT_TRUE(waitForContent(systemClipboard,
                               [&](const ClipboardSnapshot& s) { return s.changeCount > before; }));
    ClipboardSnapshot snapshot = systemClipboard.currentSnapshot();
    EXPECT_TRUE(snapshot.concealed);
    EXPECT_TRUE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content.types(), QStringList{Ids::Concealed});
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("TARGETS\nx-kde-passwordManagerHint\n"));

    // Asked for, the data of a concealed copy is read, marker included.
    systemClipboard.setConcealedDataFetched(true);
    ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
        return s.content.hasType(Ids::String);
    }));
    snapshot = systemClipboard.currentSnapshot();
    EXPECT_TRUE(snapshot.concealed);
    EXPECT_FALSE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content.string(Ids::String), QStringLiteral("hunter2"));
    EXPECT_TRUE(snapshot.content.hasType(Ids::Concealed));
}

TEST_F(X11ClipboardRead, FormatsOverTheSizeLimitAreLeftOut)
{
    systemClipboard.setMaximumTypeSize(100 * 1024);
    const QString small = writeTestFile(QStringLiteral("small"), QByteArray(50 * 1024, 's'));
    const QString big = writeTestFile(QStringLiteral("big"), QByteArray(120 * 1024, 'b'));
    const QString huge = writeTestFile(QStringLiteral("huge"), QByteArray(300 * 1024, 'h'));
    // Sizes below the part size are sent whole, larger ones in parts (INCR).
    for (const QString& oversized : {big, huge}) {
        const qint64 before = systemClipboard.changeCount();
        ConsoleCapture console;
        OwnerProcess owner =
            startTestOwner({"--data", "UTF8_STRING=" + oversized, "--data", "text/html=" + small});
        ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
            return s.changeCount > before && !s.isEmpty();
        }));
        // One console line names the format left out.
        const QStringList skipped = console.lines().filter(QStringLiteral("skipped"));
        ASSERT_EQ(skipped.size(), 1) << qPrintable(console.lines().join(QLatin1Char('\n')));
        EXPECT_TRUE(skipped.first().contains(QStringLiteral("UTF8_STRING")));
        const ClipboardSnapshot snapshot = systemClipboard.currentSnapshot();
        EXPECT_TRUE(snapshot.complete);
        EXPECT_EQ(snapshot.skippedTypes, QStringList{Ids::String});
        EXPECT_EQ(snapshot.content.types(), QStringList{Ids::Html});
        EXPECT_EQ(snapshot.content.data(Ids::Html)->size(), 50 * 1024);
    }
}

TEST_F(X11ClipboardRead, OwnerVanishingMidTransferOrEmptyClipboardYieldsNothing)
{
    QList<ClipboardSnapshot> ready;
    QObject::connect(&systemClipboard, &SystemClipboard::contentReady,
                     [&] { ready.append(systemClipboard.currentSnapshot()); });
    const QString big = writeTestFile(QStringLiteral("big"), noisePng(400, 400));
    const qint64 before = systemClipboard.changeCount();
    OwnerProcess owner = startTestOwner({"--data", "image/png=" + big, "--exit-mid-transfer"});
    ASSERT_TRUE(waitFor([&] { return owner.process()->state() == QProcess::NotRunning; }, 10000));
    ASSERT_TRUE(waitForContent(
        systemClipboard, [&](const ClipboardSnapshot& s) { return s.changeCount > before + 1; }));
    const std::optional<ClipboardSnapshot> snapshot = readNow(systemClipboard);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->isEmpty());
    for (const ClipboardSnapshot& seen : ready)
        EXPECT_FALSE(seen.content.hasType(Ids::Png)) << "a partial image was delivered";
    // Nothing was kept: the clipboard has no owner.
    EXPECT_FALSE(xclipRead("TARGETS").ok);
}

TEST(X11SelectionRead, ACopyAlreadyReplacedByAnotherProgramsGivesNothing)
{
    XcbConnection x;
    ASSERT_TRUE(x.isValid());
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    auto owner = [&] {
        XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            x.get(), xcb_get_selection_owner(x.get(), clipboard), nullptr));
        return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    };
    OwnerProcess first = startXclip("UTF8_STRING", "first");
    const xcb_window_t firstOwner = owner();
    ASSERT_NE(firstOwner, xcb_window_t(XCB_WINDOW_NONE));
    OwnerProcess second = startXclip("UTF8_STRING", "second");
    // Both offer the same type, so the start above can't tell the second
    // owner from the first: wait for the server to name another window.
    ASSERT_TRUE(waitFor([&] { return owner() != firstOwner; }, 10000));
    ASSERT_NE(owner(), xcb_window_t(XCB_WINDOW_NONE));

    // Read for the first copy's window: that copy is gone, and the second
    // one's content is not handed out in its place.
    X11SelectionReader reader;
    const ClipboardSnapshot gone = reader.read({}, {}, firstOwner);
    EXPECT_FALSE(gone.complete);
    EXPECT_TRUE(gone.content.isEmpty());
    const ClipboardSnapshot current = reader.read({}, {}, owner());
    EXPECT_TRUE(current.complete);
    EXPECT_EQ(current.content.string(Ids::String), QStringLiteral("second"));
}

// However many owners answer after their reads gave up, each writes into a
// window that is still there (a plain Xlib program ends on a write into one
// that is gone, and its copy with it), and each window goes once its owner
// is done with it.
TEST(X11SelectionRead, EveryOwnerThatAnswersLateLivesOnHoweverMany)
{
    const QString file = writeTestFile(QStringLiteral("late-picture"), noisePng(64, 48));
    X11SelectionReader reader;
    ASSERT_TRUE(reader.isValid());
    X11SelectionReader::Limits limits;
    // The list of formats comes in any case; the picture only when told.
    limits.timeoutMs = 10000;
    limits.pictureTimeoutMs = 100;
    std::vector<OwnerProcess> owners;
    for (int i = 0; i < 24; ++i) {
        owners.push_back(startLateXlibOwner({"--data", "image/png=" + file, "--answer-when-told"}));
        EXPECT_FALSE(reader.read(limits).complete);
        ASSERT_TRUE(lateOwnerWasAsked(owners.back(), 10000)) << i;
    }
    ASSERT_TRUE(reader.awaitsLateAnswers());
    std::atomic<bool> noneWaits{false};
    std::thread lateAnswers([&] {
        reader.takeLateAnswers();
        noneWaits = true;
    });
    for (OwnerProcess& owner : owners)
        tellLateOwnerToAnswer(owner);
    for (std::size_t i = 0; i < owners.size(); ++i)
        EXPECT_EQ(lateOwnerAnswer(owners.at(i), 15000), "answered") << "owner " << i;
    EXPECT_TRUE(waitFor([&] { return noneWaits.load(); }, 10000));
    reader.wake();
    lateAnswers.join();
}
