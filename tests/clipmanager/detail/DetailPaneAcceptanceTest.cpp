// The clip manager's detail pane as a user meets it in the running program:
// copies made by a real GTK program, the window opened from the tray menu,
// clicks and typing with xdotool, pastes into a real GTK entry, files read
// back with unrtf, and the pane's pixels read with import.

#include "ProcessMaps.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"
#include "store/model/Clip.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Places in the window (client coordinates) of its default size.
constexpr QPoint kFirstRow(321, 85);
constexpr QPoint kSecondRow(321, 115);
constexpr QPoint kFavoritesSet(56, 117);
constexpr QPoint kEditor(660, 300);
constexpr QPoint kEnableTrigger(481, 62);
constexpr QPoint kTrigger(604, 115);
constexpr QPoint kVariables(530, 147);
constexpr QPoint kSaveAsFile(655, 461);
// The detail pane starts right of this.
constexpr int kDetailLeft = 470;

// Gives waitFor a condition that cannot come true, so the full time runs out. It is used where the
// program shows no state that a test could wait for.
void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// All names go to one xdotool call, with 100 ms between keys. No window is named, so the keys
// reach whatever has the keyboard focus: activate or click the target first.
void keys(const QStringList& names)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")};
    arguments << names;
    xdotool(arguments);
}

// The text is typed literally, spaces included. The pause at the end lets the program handle the
// last characters before the next step.
void type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    pause(300);
}

// The pattern is a regular expression, so callers anchor it with ^ and $ to keep out windows that
// merely contain the name. xdotool prints one id per line, and no match gives an empty list.
QStringList windowsNamed(const QString& pattern)
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--name"), pattern});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A text clip of "History", `age` seconds old.
void addTextClip(ClipStore& store, const QString& text, int age,
                 const QByteArray& rtf = QByteArray())
{
    ClipData record;
    ClipDictionary dictionary{{QString(ClipboardType::String), text.toUtf8()}};
    // Without RTF the key is left out altogether, rather than stored with empty data.
    if (!rtf.isEmpty())
        dictionary.insert(QString(ClipboardType::RTF), rtf);
    record.clipDict = dictionary;
    // A larger age means an older clip: in a list with the newest first, a clip of 60 seconds
    // stands above one of 120.
    record.date = QDateTime::currentDateTime().addSecs(-age);
    record.type = ClipSetName::History;
    record.category = ClipKind::Text;
    record.clipText = text;
    store.addClip(record);
}

// The first match in the order of storedClips, or nullopt. The result is a copy from the moment of
// the call, so a test waiting for a change has to call this again on each poll.
std::optional<Clip> storedClip(const QString& set, const std::function<bool(const Clip&)>& match)
{
    for (const Clip& clip : storedClips(set))
        if (match(clip))
            return clip;
    return std::nullopt;
}

// Drives the running program from outside. Settings and store contents are written first, then
// start() launches the program and openClipManager() sets the window id that click() and
// windowShot() need. The helpers with ASSERT return early on failure, so tests wrap them in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class DetailPaneAcceptance : public ProgramTest {
protected:
    static QVariantMap settings()
    {
        // Triggers must be switched on here: with TriggerClip off the form's enable switch is
        // disabled and a click on it would change nothing.
        QVariantMap values = returningUser();
        values.insert(DefaultsKey::TriggerClip, true);
        values.insert(DefaultsKey::TrigrSpaceKey, true);
        return values;
    }

    // Runs after a failed ASSERT too, so the program may not have been created yet or may have
    // ended already.
    void TearDown() override
    {
        if (app && app->isRunning())
            app->terminate();
    }

    // Can be called again after app->terminate() for a restart, with a new process object taking
    // the place of the old one.
    void start()
    {
        app = std::make_unique<TessarineProcess>();
        launch(*app);
    }

    // Opens the clip manager from the tray menu; the window's id.
    void openClipManager()
    {
        // Up to three tries, each waiting up to 10 seconds, in case the menu misses the keys. Two
        // Downs pass the application item and reach "Open Clip Manager". The loop is skipped while
        // an id is still held, which is why closeClipManager clears it.
        for (int attempt = 0; attempt < 3 && window.isEmpty(); ++attempt) {
            ASSERT_TRUE(app->openStatusMenu());
            keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
            waitFor(
                [&] {
                    const QStringList found = windowsNamed(QStringLiteral("^Clip Manager$"));
                    if (!found.isEmpty())
                        window = found.first();
                    return !window.isEmpty();
                },
                10000);
        }
        ASSERT_FALSE(window.isEmpty()) << "no clip manager window";
        // With --sync xdotool returns once the window is active. The second that follows gives the
        // window time to lay itself out, since the clicks go to fixed places.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        pause(1000);
    }

    void click(const QPoint& at, int button = 1)
    {
        // Move and click are chained in one xdotool call. The coordinates count from the window's
        // own corner, so its place on the screen does not matter.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QString::number(button)});
        pause(500);
    }

    // Types at the end of the shown clip's text.
    void typeAtTheEnd(const QString& text)
    {
        // The click gives the editor the focus but leaves the cursor wherever it lands in the
        // text, so ctrl+End has to follow.
        click(kEditor);
        keys({QStringLiteral("ctrl+End")});
        type(text);
    }

    void closeClipManager()
    {
        // Activates the window before each ctrl+w so that the key reaches it, and tries again if
        // the window is still there after 2 seconds.
        for (int attempt = 0;
             attempt < 5 && !windowsNamed(QStringLiteral("^Clip Manager$")).isEmpty(); ++attempt) {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
            keys({QStringLiteral("ctrl+w")});
            waitFor([] { return windowsNamed(QStringLiteral("^Clip Manager$")).isEmpty(); }, 2000);
        }
        // Forgets the id, so that a later openClipManager looks for the window afresh.
        window.clear();
    }

    // The clip found by typing `filter` into the tray menu, pasted into a
    // new GTK entry; the entry's text.
    QString pasteFromTrayMenu(const QString& filter, const QString& expected)
    {
        // The entry is opened before the menu, so that it is already there to receive the paste.
        // The texts in angle brackets returned on failure match no expected text, and the caller's
        // comparison then shows which step failed.
        GtkEntry entry;
        if (!entry.waitUntilReady())
            return QStringLiteral("<no entry>");
        if (!app->openStatusMenu())
            return QStringLiteral("<no menu>");
        // The menu needs time to take the keyboard before the filter is typed, and again
        // afterwards to narrow its items before the Downs are counted.
        pause(500);
        type(filter);
        pause(500);
        // Past the application item, "Open Clip Manager", "Clip Sets" and
        // "Clip 0 Actions" to the one match.
        keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
              QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        // The result of the wait is not used: after a timeout the text found is returned, so the
        // caller's failure message shows what was pasted instead.
        waitFor([&] { return entry.text() == expected; }, 10000);
        return entry.text();
    }

    // Moves the first clip of the shown list to "Favorites" with its row menu.
    void moveFirstClipToFavorites()
    {
        // Button 3 opens the row's menu. The moved clip leaves the list and the next one becomes
        // the first row, so two calls in a row move two different clips.
        click(kFirstRow, 3);
        // "Move To Clip Set" is the seventh item; "Favorites" the first of
        // its submenu.
        for (int i = 0; i < 7; ++i)
            keys({QStringLiteral("Down")});
        // Right opens the submenu, and the pause lets it appear before Return chooses its first
        // item.
        keys({QStringLiteral("Right")});
        pause(400);
        keys({QStringLiteral("Return")});
        pause(800);
    }

    // The window's pixels.
    QImage windowShot() const
    {
        // import writes the PNG to its standard output. If the capture fails, the image is null
        // and has no width or height.
        return QImage::fromData(runTool(QStringLiteral("import"), {QStringLiteral("-window"),
                                                                   window, QStringLiteral("png:-")})
                                    .out);
    }

    // Null until start() is called.
    std::unique_ptr<TessarineProcess> app;
    // The id as xdotool prints it; empty while no clip manager window is known.
    QString window;
};

// Follows one edit through the store, a paste, a restart and a second paste. The older clip is
// there to give a second row, because choosing another row is what saves the edit.
TEST_F(DetailPaneAcceptance, AnEditedGtkCopyIsPastedWithItsNewTextAndKeepsItAfterARestart)
{
    writeSettings(settings());
    changeProgramStore([](ClipStore& store) { addTextClip(store, "an older clip", 120); });
    ASSERT_NO_FATAL_FAILURE(start());
    {
        // The entry has to live until the copy is in the history: on X11 the program that owns the
        // clipboard hands out the data itself.
        GtkEntry source;
        ASSERT_TRUE(source.waitUntilReady());
        ASSERT_TRUE(source.copy(QJsonObject{
            {QStringLiteral("text/html"), QStringLiteral("<p>Notes from <b>GTK</b></p>")},
            {QStringLiteral("text"), QStringLiteral("Notes from GTK")}}));
        ASSERT_TRUE(waitFor(
            [] {
                const QList<HistoryClip> clips = historyClips();
                return !clips.isEmpty() &&
                       clips.first().clipText == QLatin1String("Notes from GTK");
            },
            10000));
    }
    // Makes the later check worth something: that the HTML is gone after the edit proves nothing
    // unless it was there before.
    ASSERT_TRUE(historyClips().first().types.contains(QString(ClipboardType::HTML)))
        << historyClips().first().types.join(u' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(openClipManager());
    click(kFirstRow);
    typeAtTheEnd(QStringLiteral(" plus my edit"));
    // Nothing is written while typing.
    EXPECT_EQ(historyClips().first().clipText, QStringLiteral("Notes from GTK"));
    // Leaving the edited clip for another one saves the text.
    click(kSecondRow);
    const QString edited = QStringLiteral("Notes from GTK plus my edit");
    ASSERT_TRUE(waitFor([&] { return historyClips().first().clipText == edited; }, 10000))
        << historyClips().first().clipText.toStdString();
    // The HTML with the old text is gone.
    EXPECT_FALSE(historyClips().first().types.contains(QString(ClipboardType::HTML)));
    closeClipManager();

    // The words "my edit" occur in the edited text and not in the older clip, so the filter leaves
    // one match, as pasteFromTrayMenu expects.
    EXPECT_EQ(pasteFromTrayMenu(QStringLiteral("my edit"), edited), edited);

    // The program must have ended before it is started again, so that what follows rests on stored
    // data and not on its memory.
    ASSERT_TRUE(app->terminate());
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(historyClips().first().clipText, edited);
    EXPECT_EQ(pasteFromTrayMenu(QStringLiteral("my edit"), edited), edited);
}

// The clip carries real RTF with one bold word. Its edit must end up in the RTF that is written to
// the file, which a separate program then reads.
TEST_F(DetailPaneAcceptance, AnEditedRtfClipSavedAsRtfReadsBackInUnrtf)
{
    writeSettings(settings());
    changeProgramStore([](ClipStore& store) {
        addTextClip(store, "an older clip", 120);
        addTextClip(store, "Quarterly report draft", 60,
                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Quarterly "
                    "{\\b report} draft}");
    });
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openClipManager());
    click(kFirstRow);
    typeAtTheEnd(QStringLiteral(" revised"));
    click(kSecondRow);
    ASSERT_TRUE(waitFor(
        [] {
            return historyClips().first().clipText ==
                   QLatin1String("Quarterly report draft revised");
        },
        10000))
        << historyClips().first().clipText.toStdString();
    // The second row was chosen to save the edit, so the edited clip has to be chosen again before
    // the click on the save button.
    click(kFirstRow);

    const QString path = TestSession::instance().home() + QStringLiteral("/report.rtf");
    click(kSaveAsFile);
    QStringList panels;
    ASSERT_TRUE(waitFor(
        [&] {
            // The assignment inside the condition keeps the ids found, so the panel can be
            // activated below without another search.
            return !(panels = windowsNamed(QStringLiteral("^Tessarine Save Clip in File$")))
                        .isEmpty();
        },
        10000));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), panels.first()});
    pause(500);
    // Selects whatever name the panel suggests, so that the typed path replaces it instead of
    // being added to it.
    keys({QStringLiteral("ctrl+a")});
    type(path);
    keys({QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path); }, 10000));
    const ToolResult unrtf =
        runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), path}, {}, 20000);
    // unrtf may break lines and prints header lines of its own. simplified() turns line breaks and
    // runs of spaces into single spaces, and contains() allows for the header.
    const QString text = QString::fromUtf8(unrtf.out).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Quarterly report draft revised")))
        << text.toStdString();
}

TEST_F(DetailPaneAcceptance, AFavoriteTriggerExpandsIsRefusedTwiceAndAVariableLandsAtTheCursor)
{
    writeSettings(settings());
    changeProgramStore([](ClipStore& store) {
        addTextClip(store, "Second favourite", 120);
        addTextClip(store, "Kind regards, Ann", 60);
    });
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openClipManager());
    // The first call moves "Kind regards, Ann", the newer clip, and the second moves "Second
    // favourite", which has by then become the first row.
    moveFirstClipToFavorites();
    moveFirstClipToFavorites();
    ASSERT_TRUE(waitFor([] { return storedClips(ClipSetName::Favorites).size() == 2; }, 10000));

    click(kFavoritesSet);
    click(kFirstRow);
    click(kEnableTrigger);
    click(kTrigger);
    type(QStringLiteral("zqk"));
    // Tab leaves the field, which is what saves the trigger.
    keys({QStringLiteral("Tab")});
    std::optional<Clip> triggered;
    ASSERT_TRUE(waitFor(
        [&] {
            // Kept outside the condition, because the clip's id and text are needed later to tell
            // the two favorites apart and to check the expansion.
            triggered = storedClip(ClipSetName::Favorites, [](const Clip& clip) {
                return clip.trigger == QLatin1String("zqk");
            });
            return triggered && triggered->triggerStatus;
        },
        10000));

    // The same trigger, in another case, on the other clip.
    click(kSecondRow);
    click(kEnableTrigger);
    click(kTrigger);
    type(QStringLiteral("ZQK"));
    // Counted before Tab is sent. The alert is then seen as one window more, and its closing as
    // the return to this number.
    const qsizetype windows = X11Probe::visibleWindowsOf(app->pid()).size();
    keys({QStringLiteral("Tab")});
    ASSERT_TRUE(
        waitFor([&] { return X11Probe::visibleWindowsOf(app->pid()).size() > windows; }, 10000))
        << "no alert";
    pause(500);
    keys({QStringLiteral("Return")});
    ASSERT_TRUE(
        waitFor([&] { return X11Probe::visibleWindowsOf(app->pid()).size() == windows; }, 10000));
    // With two clips in the set, the one whose id differs is the clip that was refused.
    const std::optional<Clip> other = storedClip(
        ClipSetName::Favorites, [&](const Clip& clip) { return clip.id() != triggered->id(); });
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->trigger.isEmpty()) << other->trigger.toStdString();

    // "Year Long" at the start of the other clip's text.
    click(kEditor);
    keys({QStringLiteral("ctrl+Home")});
    // The cursor was put at the start before this click, because the token goes in at the editor's
    // cursor.
    click(kVariables);
    pause(500);
    for (int i = 0; i < 8; ++i)
        keys({QStringLiteral("Down")});
    keys({QStringLiteral("Return")});
    pause(500);
    click(kFirstRow);
    EXPECT_TRUE(waitFor(
        [&] {
            const std::optional<Clip> now = storedClip(
                ClipSetName::Favorites, [&](const Clip& clip) { return clip.id() == other->id(); });
            // The token stands directly before the old text, with no space: "Second favourite"
            // would become "%yyyySecond favourite".
            return now && now->clipText == QStringLiteral("%yyyy") + other->clipText;
        },
        10000));
    closeClipManager();

    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    pause(1000);
    type(QStringLiteral("zqk "));
    // startsWith rather than equality leaves room for a space after the expanded text.
    EXPECT_TRUE(waitFor([&] { return entry.text().startsWith(triggered->clipText); }, 10000))
        << entry.text().toStdString();
    // Neither clip's text contains these letters, so finding them would mean that the typed
    // trigger was left in the entry.
    EXPECT_FALSE(entry.text().contains(QStringLiteral("zqk")));
}

TEST_F(DetailPaneAcceptance, APdfFileCopiedAsAFileShowsItsPage)
{
    const QString pdf = TestSession::instance().home() + QStringLiteral("/page.pdf");
    {
        // The painter is destroyed before the writer at the end of this block, which finishes the
        // PDF before the file is used.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        // A red page.
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::red);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    writeSettings(settings());
    ASSERT_NO_FATAL_FAILURE(start());
    {
        GtkEntry source;
        ASSERT_TRUE(source.waitUntilReady());
        // A line in text/uri-list ends with a carriage return and a line feed. The path is offered
        // as plain text too, yet the clip must be filed as a PDF.
        ASSERT_TRUE(source.copy(
            QJsonObject{{QStringLiteral("text/uri-list"),
                         QString(QStringLiteral("file://") + pdf + QStringLiteral("\r\n"))},
                        {QStringLiteral("text"), pdf}}));
        ASSERT_TRUE(waitFor(
            [] {
                const QList<HistoryClip> clips = historyClips();
                return !clips.isEmpty() && clips.first().category == ClipKind::Pdf;
            },
            10000));
    }
    // Qt PDF is mapped once a PDF is shown: not at the start, nor when a PDF
    // file is copied.
    static const QRegularExpression qtPdf(QStringLiteral("/lib(Qt6Pdf|openjp2)[^/]*$"));
    // Joined and compared with an empty string, so that a failure prints the libraries that were
    // already mapped.
    EXPECT_EQ(ProcessMaps::filesMatching(app->pid(), qtPdf).join(' ').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(openClipManager());
    click(kFirstRow);
    // The page is drawn on a worker: wait until it shows.
    int red = 0;
    int pane = 0;
    // Polled, so both counts start from zero each time. It leaves out 40 pixels at the top and
    // bottom. Pure red (255, 0, 0) passes the test, while white (255, 255, 255) fails on green and
    // blue. An empty capture counts nothing and returns false.
    const auto countRed = [&] {
        const QImage shot = windowShot();
        red = 0;
        pane = 0;
        for (int y = 40; y < shot.height() - 40; ++y) {
            for (int x = kDetailLeft; x < shot.width(); ++x) {
                const QColor colour = shot.pixelColor(x, y);
                ++pane;
                if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                    ++red;
            }
        }
        return pane > 0;
    };
    // The page, fitted, covers a good part of the pane.
    waitFor([&] { return countRed() && red > pane / 5; }, 15000);
    EXPECT_FALSE(ProcessMaps::filesMatching(app->pid(), qtPdf).isEmpty());
    // Tells a failed capture apart from a page that was not drawn. Both counts come from the last
    // capture; with 1000 pixels in the pane, at least 201 must be red.
    ASSERT_GT(pane, 0);
    EXPECT_GT(red, pane / 5) << red << " of " << pane;
}

} // namespace
