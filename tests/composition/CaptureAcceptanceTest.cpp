// Copies from programs that behave the way some real ones do, captured by the
// real program under Xvfb: an office suite whose copies name its own process,
// an image editor that takes seconds to make the picture it copied, one that
// answers a request long after it was given up (and one that ends on an X
// error if the window that asked is gone by then), many such copies each cut
// short by the next, a text that is not valid UTF-8, a picture too large to
// keep, a spreadsheet that offers the cells it copied as a picture too, a
// picture with a blank text beside it, a text entry's selection copied into a
// clip set, and copies into two sets from two busy programs.

#include "AccessibleWidgets.h"
#include "ClipboardOwner.h"
#include "ClipboardTestSupport.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/platform/keyboard/GtkEntry.h"
#include "tests/platform/keyboard/GtkScript.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"
#include "store/model/Clip.h"
#include "store/model/ClipHash.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// office_document.py: copies and pastes as LibreOffice does.
class OfficeDocument {
public:
    OfficeDocument() : m_script(QStringLiteral(TESSARINE_OFFICE_DOCUMENT_SCRIPT)) {}
    bool waitUntilReady()
    {
        return m_script.readReply(20000).value(QLatin1String("ready")).toBool();
    }
    bool copy(const QString& text)
    {
        return m_script.ask("copy " + text.toUtf8() + "\n").value(QLatin1String("copied")).toBool();
    }
    QString text() { return m_script.ask("text\n").value(QLatin1String("text")).toString(); }
    QJsonArray pastes()
    {
        return m_script.ask("pastes\n").value(QLatin1String("pastes")).toArray();
    }

private:
    GtkScript m_script;
};

class CaptureAcceptanceTest : public ProgramTest {};

// The same, with the program on the accessibility bus: what its alerts and
// tray rows say is read as a screen reader reads it.
class SpokenCaptureAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite() { qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"); }
    static void TearDownTestSuite() { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }
};

// The names of the tray menu's clip rows ("0. text"), in the menu's order.
QStringList clipRowNames(const QStringList& menus)
{
    QStringList rows;
    for (const QString& line : menus) {
        const QString name = line.section(QStringLiteral(" | "), 1, 1);
        if (line.startsWith(QLatin1String("menu item | ")) &&
            name.contains(QRegularExpression(QStringLiteral("^\\d+\\. "))))
            rows << name;
    }
    return rows;
}

// A spreadsheet cell drawn as the spreadsheet offers it beside its text.
QByteArray cellPicture(const QString& text)
{
    QImage image(85, 17, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(image.rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter, text);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// LibreOffice pastes from its own memory when the clipboard names its
// process: an older clip of its own put back on the clipboard must not, or
// Writer inserts its newest copy instead of the clip chosen.
TEST_F(CaptureAcceptanceTest, AnOlderOfficeClipIsPastedAsItselfIntoTheOffice)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    OfficeDocument office;
    ASSERT_TRUE(office.waitUntilReady());
    for (const char* text : {"AAA first", "BBB second"}) {
        ASSERT_TRUE(office.copy(QString::fromLatin1(text)));
        ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000))
            << text << ": " << historyTexts().join(QLatin1Char('|')).toStdString();
    }
    // The stored clip keeps every format it came with.
    const QList<HistoryClip> clips = historyClips();
    ASSERT_EQ(clips.size(), 2);
    EXPECT_TRUE(clips.at(1).types.filter(QStringLiteral("x-libreoffice-internal-id-")).size() == 1)
        << clips.at(1).types.join(QLatin1Char(' ')).toStdString();

    xdotool({QStringLiteral("key"), QStringLiteral("super+1")});
    ASSERT_TRUE(waitFor([&] { return !office.text().isEmpty(); }, 10000));
    EXPECT_EQ(office.text().toStdString(), "AAA first");
    const QJsonArray pastes = office.pastes();
    ASSERT_EQ(pastes.size(), 1);
    EXPECT_EQ(pastes.at(0)[QLatin1String("source")].toString().toStdString(), "clipboard");
    // Every data format of the copy was offered again; no target that names
    // a process.
    QStringList targets;
    for (const QJsonValue& target : pastes.at(0)[QLatin1String("targets")].toArray())
        targets << target.toString();
    // (Its UTF-16 text is read as the text it is, and offered as text.)
    for (const char* format :
         {"text/rtf", "text/html", "UTF8_STRING", "text/plain;charset=utf-8",
          "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source "
          "(XML)\"",
          "application/x-openoffice-link;windows_formatname=\"Link\""})
        EXPECT_TRUE(targets.contains(QString::fromLatin1(format)))
            << format << " missing from " << targets.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(targets.filter(QStringLiteral("internal-id")).isEmpty())
        << targets.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(app.terminate());
}

// An image editor or a browser makes the picture it copied only when asked,
// seconds later for a large one, and sends it in many parts: the copy
// becomes a picture clip, not its markup alone.
TEST_F(CaptureAcceptanceTest, APictureItsOwnerTakesSecondsToMakeBecomesAPictureClip)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    const QByteArray png = noisePng(600, 500); // about 900 KB: fourteen parts
    ASSERT_GT(png.size(), 800 * 1000);
    const QString file = writeTestFile(QStringLiteral("slow-picture.png"), png);
    OwnerProcess owner =
        startTestOwner({"--text", "text/html=<img src=\"https://example.org/photo.png\">", "--data",
                        "image/png=" + file, "--delay", "image/png=2500", "--part-delay-ms", "20"});
    QList<HistoryClip> clips;
    ASSERT_TRUE(waitFor(
        [&] {
            clips = historyClips();
            return !clips.isEmpty();
        },
        30000))
        << "the copy was not kept";
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips.front().category.toStdString(), "Image");
    const QByteArray stored = historyDictionaries().value(0).value(QString(ClipboardType::PNG));
    EXPECT_TRUE(stored == png) << stored.size() << " bytes of " << png.size();
    EXPECT_TRUE(app.terminate());
}

// A program that answers a request long after it was given up (here: the
// user copied again meanwhile) writes into the property it was asked to,
// and sends its next part whenever that property is emptied. None of that
// may be taken for a later copy's data: every later copy is kept.
TEST_F(CaptureAcceptanceTest, CopiesAfterATransferThatWasGivenUpAreAllKept)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    const QString log = writeTestFile(QStringLiteral("late-owner-log"), {});
    const QString file = writeTestFile(QStringLiteral("late-picture.png"), noisePng(300, 300));
    OwnerProcess late =
        startTestOwner({"--data", "image/png=" + file, "--delay", "image/png=1500",
                        "--parts-after-other-writes", "--stay-after-clear", "--log", log});
    // The picture is being waited for when the next copy comes.
    ASSERT_TRUE(waitFor(
        [&] {
            QFile asked(log);
            return asked.open(QIODevice::ReadOnly) && asked.readAll().contains("image/png");
        },
        10000));
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        const QString text = QStringLiteral("later copy %1").arg(i);
        ClipboardOwner copy(text);
        ASSERT_TRUE(copy.owned()) << i;
        EXPECT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000))
            << text.toStdString() << " was not kept";
        expected.prepend(text);
        // The late answer comes in the middle of these copies.
        if (i == 0)
            waitFor([] { return false; }, 1600);
    }
    EXPECT_EQ(historyTexts().mid(0, expected.size()), expected);
    EXPECT_TRUE(app.terminate());
}

// A program that makes its picture only when asked may take longer than the
// read waits for one, and answer into the window that asked after the read
// gave up. A plain Xlib program (xclip is one) ends on a write into a window
// that is gone, and its copy with it: it lives on, and the clipboard keeps
// its copy.
TEST_F(CaptureAcceptanceTest, AnOwnerThatAnswersAfterTheReadGaveUpKeepsItsCopy)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    const QByteArray png = noisePng(64, 48);
    const QString file = writeTestFile(QStringLiteral("late-xlib-picture.png"), png);
    // Two seconds longer than the read waits for a picture.
    OwnerProcess owner =
        startLateXlibOwner({"--data", "image/png=" + file, "--answer-after-ms", "12000"});
    EXPECT_EQ(lateOwnerAnswer(owner, 30000), "answered");
    const ReadBack back = xclipRead("image/png");
    EXPECT_TRUE(back.ok && back.data == png) << back.data.size() << " bytes";
    EXPECT_TRUE(app.terminate());
}

// The user copies on while a program still makes the picture of its copy
// (it makes it only when asked): each copy cut short so keeps what came, its
// text, as a text clip of that text alone, before the next one. None was
// kept. And every such program answers into a window that is still there
// when its picture is made at last, however many there are: past sixteen,
// the oldest ended on the X error of a write into a window that was gone.
TEST_F(CaptureAcceptanceTest, CopiesCutShortByTheNextKeepTheTextThatCame)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    const QString file = writeTestFile(QStringLiteral("late-picture.png"), noisePng(64, 48));
    std::vector<OwnerProcess> owners;
    QStringList expected;
    for (int i = 0; i < 24; ++i) {
        const QString text = QStringLiteral("cut short %1").arg(i);
        owners.push_back(startLateXlibOwner({"--text", "UTF8_STRING=" + text, "--data",
                                             "image/png=" + file, "--answer-when-told"}));
        // Its text has come, its picture is being waited for.
        ASSERT_TRUE(lateOwnerWasAsked(owners.back(), 10000)) << i;
        expected.prepend(text);
    }
    OwnerProcess next = startXclip("UTF8_STRING", "next");
    expected.prepend(QStringLiteral("next"));
    EXPECT_TRUE(waitFor([&] { return historyTexts() == expected; }, 30000))
        << historyTexts().join(u'|').toStdString();
    // Each is the clip its text alone makes: kind, title, data and hash.
    const std::vector<Clip> clips = storedClips(QString(ClipSetName::History));
    const QList<ClipDictionary> dictionaries = historyDictionaries();
    ASSERT_EQ(qsizetype(clips.size()), dictionaries.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Clip& clip = clips.at(i);
        SCOPED_TRACE(clip.clipText.toStdString());
        ClipDictionary text;
        text.insert(QString(ClipboardType::String), clip.clipText.toUtf8());
        EXPECT_EQ(clip.category.toStdString(), "Text");
        EXPECT_EQ(dictionaries.at(qsizetype(i)).keys(), text.keys());
        EXPECT_TRUE(dictionaries.at(qsizetype(i)) == text);
        EXPECT_EQ(clip.hashKey, ClipHash::clipboardHash(text));
    }

    for (OwnerProcess& owner : owners)
        tellLateOwnerToAnswer(owner);
    for (std::size_t i = 0; i < owners.size(); ++i)
        EXPECT_EQ(lateOwnerAnswer(owners.at(i), 15000), "answered") << "owner " << i;
    EXPECT_TRUE(app.terminate());
}

// A text that is not valid UTF-8 (a Latin-1 byte, a stray byte in a long
// text, surrogates encoded one by one, an overlong form) is kept: what
// decodes as it is, each byte that doesn't as U+FFFD. It was not kept at all
// ("a copy without data is not stored"). Text offered as STRING is Latin-1.
TEST_F(CaptureAcceptanceTest, ATextThatIsNotUtf8IsKept)
{
    writeSettings(returningUser());
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << "no tray icon appeared";
    const QByteArray ascii(3 * 1024, 'a');
    const QByteArray replaced = QString(QChar::ReplacementCharacter).toUtf8();
    struct Case {
        const char* what;
        QByteArray copied;
        QString target; // none: xclip's own
        QByteArray kept;
    };
    const Case cases[] = {
        {"a Latin-1 byte", "x-caf\xe9", QStringLiteral("UTF8_STRING"), "x-caf" + replaced},
        {"a stray byte, xclip's own targets",
         QByteArray("z-a\xff") + "b",
         {},
         "z-a" + replaced + "b"},
        {"a stray byte in 6 KB", ascii + "\xff" + ascii, QStringLiteral("UTF8_STRING"),
         ascii + replaced + ascii},
        {"surrogates one by one", "s-\xed\xa0\xbd\xed\xb8\x80", QStringLiteral("UTF8_STRING"),
         "s-" + replaced.repeated(6)},
        {"an overlong form", "o-\xc0\xaf", QStringLiteral("UTF8_STRING"),
         "o-" + replaced.repeated(2)},
        {"Latin-1 offered as STRING", "l-caf\xe9", QStringLiteral("STRING"), "l-caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipboardOwner owner(c.copied, c.target);
        ASSERT_TRUE(owner.owned());
        EXPECT_TRUE(waitFor(
            [&] {
                return historyDictionaries().value(0).value(QString(ClipboardType::String)) ==
                       c.kept;
            },
            10000))
            << "the copy was not kept: " << app.errorOutput().constData();
        EXPECT_EQ(historyClips().value(0).category.toStdString(), "Text");
    }
    EXPECT_FALSE(app.errorOutput().contains("without data")) << app.errorOutput().constData();
    EXPECT_TRUE(app.terminate());
}

// An owner that offers a text of white space alone beside a picture: the
// copy is a picture clip, as it is with an empty text there. Nothing was
// kept, and the console said the copy held no data.
TEST_F(CaptureAcceptanceTest, APictureCopiedWithABlankTextBecomesAPictureClip)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    writeSettings(settings);
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << "no tray icon appeared";
    const char* blanks[] = {" ", "   "};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QByteArray png = noisePng(40 + i, 30);
        const QString file = writeTestFile(QStringLiteral("blank-text-%1.png").arg(i), png);
        const QString blank = QString::fromLatin1(blanks[i]);
        OwnerProcess owner =
            startTestOwner({"--text", "UTF8_STRING=" + blank, "--text",
                            "text/plain;charset=utf-8=" + blank, "--data", "image/png=" + file});
        QList<HistoryClip> clips;
        ASSERT_TRUE(waitFor(
            [&] {
                clips = historyClips();
                return clips.size() == i + 1;
            },
            20000))
            << "the copy was not kept: " << app.errorOutput().constData();
        EXPECT_EQ(clips.front().category.toStdString(), "Image");
        EXPECT_EQ(clips.front().types, QStringList{QString(ClipboardType::PNG)});
        EXPECT_TRUE(historyDictionaries().value(0).value(QString(ClipboardType::PNG)) == png);
    }
    EXPECT_FALSE(app.errorOutput().contains("without data")) << app.errorOutput().constData();
    EXPECT_TRUE(app.terminate());
}

// Copies of a text entry's selection into a clip set, made as the user makes
// them: by the copy-to-set menu (Super+Shift+C) and by its hot keys
// (Super+Alt+digit). Each is a copy of its own: the newest clip of "History"
// stays (each took the clip before it away). Once a set is chosen for every
// copy (Super+Ctrl+Alt+digit), "History" keeps only the latest of those
// copies, as before.
TEST_F(CaptureAcceptanceTest, ACopyIntoAClipSetKeepsTheNewestClipOfHistory)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));
    QStringList history;
    for (const char* text : {"p-one", "p-two", "p-three"}) {
        ASSERT_TRUE(copyAndWait(QString::fromLatin1(text))) << text;
        history.prepend(QString::fromLatin1(text));
    }
    const QString favorites = QStringLiteral("Favorites");
    // The entry's text, all of it selected.
    const auto select = [&](const QString& text) {
        return entry.clear() && xdotool({QStringLiteral("type"), text}) &&
               waitFor([&] { return entry.text() == text; }, 5000) && entry.selectAll();
    };
    const auto noWindows = [&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); };

    // The copy-to-set menu, opened at the mouse: its heading icon shows once
    // the menu holds the keyboard. The arrow keys stop at its heading,
    // "History" and "Favorites".
    ASSERT_TRUE(select(QStringLiteral("sel-1"))) << entry.text().toStdString();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("super+shift+c")});
        opened = waitFor(
            [&] {
                for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(app.pid())) {
                    if (window.geometry.size() == QSize(50, 50))
                        return true;
                }
                return false;
            },
            5000);
    }
    ASSERT_TRUE(opened) << "the copy-to-set menu did not open";
    for (const char* key : {"Down", "Down", "Down", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    ASSERT_TRUE(waitFor(noWindows, 10000));
    ASSERT_TRUE(waitFor([&] { return storedTexts(favorites).value(0) == "sel-1"; }, 10000))
        << storedTexts(favorites).join(u'|').toStdString();
    history.prepend(QStringLiteral("sel-1"));
    EXPECT_TRUE(waitFor([&] { return historyTexts() == history; }, 5000))
        << historyTexts().join(u'|').toStdString();

    // Its hot key for the first set after "History".
    ASSERT_TRUE(select(QStringLiteral("sel-2"))) << entry.text().toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+1")});
    ASSERT_TRUE(waitFor([&] { return storedTexts(favorites).value(0) == "sel-2"; }, 10000))
        << storedTexts(favorites).join(u'|').toStdString() << " / "
        << historyTexts().join(u'|').toStdString() << " / "
        << entry.keys().join(u'|').toStdString();
    history.prepend(QStringLiteral("sel-2"));
    EXPECT_TRUE(waitFor([&] { return historyTexts() == history; }, 5000))
        << historyTexts().join(u'|').toStdString();
    // No numbered paste came with it (Super and a digit were down).
    waitFor([] { return false; }, 500);
    EXPECT_EQ(entry.text().toStdString(), "sel-2");
    EXPECT_FALSE(entry.keys().contains(QStringLiteral("v ctrl")))
        << entry.keys().join(u'|').toStdString();

    // "Favorites" chosen for every copy; the program says so in an alert.
    xdotool({QStringLiteral("key"), QStringLiteral("super+ctrl+alt+1")});
    ASSERT_FALSE(app.waitForWindow(10000).isEmpty()) << "no alert came";
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        answered = waitFor(noWindows, 2000);
    }
    ASSERT_TRUE(answered) << "the alert stayed";
    for (const char* text : {"w-one", "w-two"}) {
        ClipboardOwner owner{QString::fromLatin1(text)};
        ASSERT_TRUE(owner.owned());
        ASSERT_TRUE(waitFor([&] { return storedTexts(favorites).value(0) == text; }, 10000))
            << text << ": " << storedTexts(favorites).join(u'|').toStdString();
    }
    history.prepend(QStringLiteral("w-two"));
    EXPECT_TRUE(waitFor([&] { return historyTexts() == history; }, 5000))
        << historyTexts().join(u'|').toStdString();
    EXPECT_EQ(storedTexts(favorites), (QStringList{"w-two", "w-one", "sel-2", "sel-1"}));
    EXPECT_TRUE(app.terminate());
}

namespace {

// A text entry's whole text, selected, as the user selects it.
bool typeAndSelect(GtkEntry& entry, const QString& text)
{
    return entry.clear() && xdotool({QStringLiteral("type"), text}) &&
           waitFor([&] { return entry.text() == text; }, 5000) && entry.selectAll();
}

} // namespace

// Copies into two clip sets from two busy programs, each of which makes its
// copy seconds after its Ctrl+C: the hot key for B (Super+Alt+3) is pressed
// in the second program before the first's copy, for A (Super+Alt+2), has
// come. Each set takes the copy its own Ctrl+C made, whichever comes first.
TEST_F(CaptureAcceptanceTest, CopiesIntoTwoSetsFromBusyProgramsEachGoToTheirOwnSet)
{
    changeProgramStore([](ClipStore& store) {
        store.addClipSet(QStringLiteral("A"));
        store.addClipSet(QStringLiteral("B"));
    });
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    const auto ctrlCReached = [](GtkEntry& program) {
        return waitFor([&] { return program.keys().contains(QStringLiteral("c ctrl")); }, 10000);
    };
    const std::unique_ptr<GtkEntry> editor = GtkEntry::copyingLate();
    ASSERT_TRUE(editor->waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(editor->processId()); }, 10000));
    ASSERT_TRUE(typeAndSelect(*editor, QStringLiteral("for-A"))) << editor->text().toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+2")});
    ASSERT_TRUE(ctrlCReached(*editor)) << editor->keys().join(u'|').toStdString();

    const std::unique_ptr<GtkEntry> browser = GtkEntry::copyingLate();
    ASSERT_TRUE(browser->waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(browser->processId()); }, 10000));
    ASSERT_TRUE(typeAndSelect(*browser, QStringLiteral("for-B"))) << browser->text().toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+3")});
    ASSERT_TRUE(ctrlCReached(*browser)) << browser->keys().join(u'|').toStdString();

    // The first program's copy comes first.
    ASSERT_EQ(editor->releaseCopies(), 1);
    ASSERT_TRUE(waitFor([] { return historyTexts().value(0) == "for-A"; }, 10000))
        << historyTexts().join(u'|').toStdString();
    ASSERT_EQ(browser->releaseCopies(), 1);
    ASSERT_TRUE(waitFor([] { return historyTexts().value(0) == "for-B"; }, 10000))
        << historyTexts().join(u'|').toStdString();
    EXPECT_EQ(storedTexts(QStringLiteral("A")).join(u'|').toStdString(), "for-A");
    EXPECT_EQ(storedTexts(QStringLiteral("B")).join(u'|').toStdString(), "for-B");
    EXPECT_EQ(historyTexts().join(u'|').toStdString(), "for-B|for-A");
    EXPECT_TRUE(app.terminate());
}

// A copy-to-set's Ctrl+C in a program with nothing selected copies nothing.
// The copy the user makes in another program a moment later is no answer to
// it: it goes to History, not into the set.
TEST_F(CaptureAcceptanceTest, ACopyElsewhereAfterACtrlCThatCopiedNothingGoesToHistory)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));
    ASSERT_TRUE(entry.clear());
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+1")});
    ASSERT_TRUE(waitFor([&] { return entry.keys().contains(QStringLiteral("c ctrl")); }, 10000))
        << entry.keys().join(u'|').toStdString();
    ClipboardOwner elsewhere{QStringLiteral("copied elsewhere")};
    ASSERT_TRUE(elsewhere.owned());
    ASSERT_TRUE(waitFor([] { return historyTexts().value(0) == "copied elsewhere"; }, 10000))
        << historyTexts().join(u'|').toStdString();
    EXPECT_EQ(storedTexts(QStringLiteral("Favorites")).join(u'|').toStdString(), "");
    // Nor does the set take it later.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(storedTexts(QStringLiteral("Favorites")).join(u'|').toStdString(), "");
    EXPECT_EQ(historyTexts().join(u'|').toStdString(), "copied elsewhere");
    EXPECT_TRUE(app.terminate());
}

// A picture over the first-run limit (1 MB) goes when the next copy comes,
// and the user is told in a notice that stays up until answered. The user
// goes on copying in a text field meanwhile: every copy is kept (none was,
// but the first, while the capture waited for the answer), and the field
// keeps the keyboard (the keys of the next copy went into the notice). The
// notice says what the limit is and where to change it.
TEST_F(SpokenCaptureAcceptanceTest, CopiesMadeWhileTheLargePictureNoticeIsUpAreAllKept)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    settings.insert(QString(DefaultsKey::DeleteImage), true);
    settings.insert(QString(DefaultsKey::ImageSizeLimit), 1);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    GtkEntry field;
    ASSERT_TRUE(field.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(field.processId()); }, 10000));
    {
        const QByteArray png = noisePng(1000, 800); // about 2.4 MB
        ASSERT_GT(png.size(), 2 * 1024 * 1024);
        ClipboardOwner picture(png, QStringLiteral("image/png"));
        ASSERT_TRUE(picture.owned());
        ASSERT_TRUE(waitFor(
            [] {
                const QList<HistoryClip> clips = historyClips();
                return clips.size() == 1 && clips.front().category == QLatin1String("Image");
            },
            30000))
            << "the picture was not captured";
    }

    // Ten copies 0.3 s apart, each of the field's text one letter longer.
    const QString letters = QStringLiteral("abcdefghij");
    QStringList expected;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("End")}));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), letters.mid(i, 1)}));
        ASSERT_TRUE(
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}));
        expected.prepend(letters.left(i + 1));
        waitFor([] { return false; }, 300);
    }
    const QString notice = widgets.waitForAlert(QStringLiteral("was just replaced"));
    ASSERT_FALSE(notice.isEmpty()) << "no notice came";
    EXPECT_TRUE(notice.contains(QLatin1String("the image size limit of 1 MB")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QLatin1String("Preferences > General > Clips")))
        << notice.toStdString();
    EXPECT_EQ(field.text(), letters);
    EXPECT_TRUE(waitFor([&] { return historyTexts() == expected; }, 15000))
        << historyTexts().join(QLatin1Char('|')).toStdString();
    // All that while the notice was up, unanswered.
    EXPECT_FALSE(widgets.waitForAlert(QStringLiteral("was just replaced"), 1000).isEmpty());
    EXPECT_TRUE(app.terminate());
}

// One-off copies into a set (the copy-to-set hot keys) leave History the
// copy target and bring no reminder to switch back to it. With a set chosen
// for every copy, the sixth copy brings the reminder; copies made while it
// waits for its answer are kept at once, and "Yes" sends the next to
// History.
TEST_F(SpokenCaptureAcceptanceTest, TheCopyTargetReminderCountsChosenTargetsAndHoldsNoCopy)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));
    const QString favorites = QStringLiteral("Favorites");
    const QString reminder = QStringLiteral("back to Clip History");
    const auto noWindows = [&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); };

    for (int i = 1; i <= 6; ++i) {
        const QString text = QStringLiteral("one-off-%1").arg(i);
        ASSERT_TRUE(entry.clear() && xdotool({QStringLiteral("type"), text}) &&
                    waitFor([&] { return entry.text() == text; }, 5000) && entry.selectAll())
            << entry.text().toStdString();
        xdotool({QStringLiteral("key"), QStringLiteral("super+alt+1")});
        ASSERT_TRUE(waitFor([&] { return storedTexts(favorites).value(0) == text; }, 10000))
            << storedTexts(favorites).join(u'|').toStdString() << " / "
            << historyTexts().join(u'|').toStdString();
    }
    EXPECT_TRUE(widgets.waitForAlert(reminder, 2000).isEmpty())
        << "one-off copies brought the reminder";
    ASSERT_TRUE(waitFor(noWindows, 5000));

    // "Favorites" chosen for every copy; the program says so in an alert.
    xdotool({QStringLiteral("key"), QStringLiteral("super+ctrl+alt+1")});
    ASSERT_FALSE(widgets.waitForAlert(QStringLiteral("now saves to"), 10000).isEmpty());
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        answered = waitFor(noWindows, 2000);
    }
    ASSERT_TRUE(answered) << "the alert stayed";
    const auto copyToFavorites = [&](const QString& text) {
        ClipboardOwner owner{text};
        return owner.owned() &&
               waitFor([&] { return storedTexts(favorites).value(0) == text; }, 10000);
    };
    for (int i = 1; i <= 6; ++i) {
        const QString text = QStringLiteral("chosen-%1").arg(i);
        ASSERT_TRUE(copyToFavorites(text)) << storedTexts(favorites).join(u'|').toStdString();
    }
    ASSERT_FALSE(widgets.waitForAlert(reminder, 10000).isEmpty()) << "no reminder came";
    for (int i = 1; i <= 3; ++i) {
        const QString text = QStringLiteral("meanwhile-%1").arg(i);
        EXPECT_TRUE(copyToFavorites(text))
            << text.toStdString() << " was not kept while the reminder was up: "
            << storedTexts(favorites).join(u'|').toStdString();
    }
    EXPECT_FALSE(widgets.waitForAlert(reminder, 1000).isEmpty()) << "the reminder went";

    // "Yes", the first button, takes the Return key.
    answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        answered = waitFor(noWindows, 2000);
    }
    ASSERT_TRUE(answered) << "the reminder stayed";
    ClipboardOwner after{QStringLiteral("after-yes")};
    ASSERT_TRUE(after.owned());
    EXPECT_TRUE(waitFor([] { return historyTexts().value(0) == "after-yes"; }, 10000))
        << historyTexts().join(u'|').toStdString();
    EXPECT_NE(storedTexts(favorites).value(0), QStringLiteral("after-yes"));
    EXPECT_TRUE(app.terminate());
}

// A spreadsheet offers the cells it copied as a picture of them too (and a
// few formats it sends nothing for). The clip is the cells' text: its tray
// row shows that text and is named by it, where it was a tiny picture named
// "Picture, 85 × 17".
TEST_F(SpokenCaptureAcceptanceTest, CopiedCellsShowAsTheirTextNotAsTheirPicture)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const QString picture = writeTestFile(QStringLiteral("cell.png"), cellPicture("Name"));
    const OwnerProcess calc = startTestOwner(
        {"--text", "application/x-openoffice-embed-source-xml=PK cells", "--text",
         "text/rtf={\\rtf1\\ansi Name\\par}", "--text",
         "text/html=<table><tr><td>Name</td></tr></table>", "--data", "image/png=" + picture,
         "--data", "image/bmp=" + picture, "--text", "application/x-openoffice-dif=", "--text",
         "application/x-openoffice-sylk=", "--text", "text/plain;charset=utf-8=Name\n", "--text",
         "UTF8_STRING=Name\n"});
    QList<HistoryClip> clips;
    ASSERT_TRUE(waitFor(
        [&] {
            clips = historyClips();
            return !clips.isEmpty();
        },
        20000))
        << "the copy was not kept";
    EXPECT_EQ(clips.front().category.toStdString(), "Text");
    EXPECT_EQ(clips.front().clipText.toStdString(), "Name\n");

    ASSERT_TRUE(app.openStatusMenu());
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            rows = clipRowNames(widgets.menus());
            return !rows.isEmpty();
        },
        20000));
    EXPECT_EQ(rows.value(0).toStdString(), "0. Name") << rows.join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

} // namespace
