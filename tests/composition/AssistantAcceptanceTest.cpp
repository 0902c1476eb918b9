// Screen-text capture, translation and the AI chat window as a user meets
// them in the running program: hot keys typed with xdotool, a drag over real
// text on the screen, a loopback translation service and chat page, and the
// translation pasted into a real GTK text entry.

#include "ProcessMaps.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/menus/support/LoopbackHttpServer.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/recognition/TesseractTextRecognizer.h"
#include "store/controller/ClipStore.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreDatabase.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A borderless window at a fixed place showing lines of large text.
class TextOnScreen {
public:
    static constexpr int kLeft = 100;
    static constexpr int kTop = 100;

    explicit TextOnScreen(const QStringList& lines)
    {
        const QString script =
            QStringLiteral(
                "import tkinter as tk\n"
                "root = tk.Tk()\n"
                "root.overrideredirect(True)\n"
                "root.geometry('640x200+%1+%2')\n"
                "tk.Label(root, text='%3', font=('DejaVu Sans', -34), bg='white', fg='black',\n"
                "         justify='left', anchor='w', padx=24).pack(fill='both', expand=True)\n"
                "root.mainloop()\n")
                .arg(kLeft)
                .arg(kTop)
                .arg(lines.join(QStringLiteral("\\n")));
        m_process.reset(startTool(QStringLiteral("python3"), {QStringLiteral("-c"), script}));
    }
    ~TextOnScreen()
    {
        m_process->kill();
        m_process->waitForFinished(5000);
    }

    // Waits until the text is drawn (the window's middle is no longer the
    // bare root window).
    bool waitUntilShown()
    {
        return waitFor(
            [] {
                const QImage screen = QGuiApplication::primaryScreen()
                                          ->grabWindow(0, kLeft, kTop, 640, 200)
                                          .toImage();
                return screen.pixelColor(5, 5) == QColor(Qt::white);
            },
            // Python and Tk start slowly on a busy machine.
            60000);
    }

private:
    std::unique_ptr<QProcess> m_process;
};

// The lines the tesseract command reads in a region of the screen, enlarged
// as the program enlarges it.
QString tesseractReads(const QRect& region)
{
    QImage image = QGuiApplication::primaryScreen()
                       ->grabWindow(0, region.x(), region.y(), region.width(), region.height())
                       .toImage()
                       .convertToFormat(QImage::Format_Grayscale8);
    const double factor = TesseractTextRecognizer::scaleFactor(image.size());
    image = image.scaled(qRound(image.width() * factor), qRound(image.height() * factor),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("region.png"));
    image.save(file);
    // One thread: Tesseract's waiting threads spin, which on a busy machine
    // makes it many times slower.
    qputenv("OMP_THREAD_LIMIT", "1");
    const ToolResult result =
        runTool(QStringLiteral("tesseract"), {file, QStringLiteral("stdout")}, {}, 60000);
    qunsetenv("OMP_THREAD_LIMIT");
    QString text;
    for (const QString& line : QString::fromUtf8(result.out).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

// The text of the newest clip of History, as stored (historyTexts() gives
// the text a row shows).
QString newestHistoryString()
{
    std::unique_ptr<ClipStoreReader> reader = ClipStoreReader::open(
        StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName(),
        nullptr);
    if (!reader)
        return {};
    QString text;
    for (const ClipSet& set : reader->fetchAllClipSets()) {
        if (set.name != ClipSetName::History)
            continue;
        reader->forEachClip(set.id(), ClipOrder::newestFirst, [&](const Clip& clip) {
            text = QString::fromUtf8(clip.clipDictionary().value(QString(ClipboardType::String)));
            return false;
        });
    }
    return text;
}

void drag(const QPoint& from, const QPoint& to)
{
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2),
             QString::number((from.y() + to.y()) / 2)});
    xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
             QStringLiteral("mouseup"), QStringLiteral("1")});
}

class AssistantAcceptance : public ProgramTest {
protected:
    // A first run: every default hot key is armed (Super+O, Super+A).
    void launchFirstRun(TessarineProcess& app)
    {
        launch(app);
        ASSERT_TRUE(waitFor(
            [] {
                return Settings(Settings::standardFilePath()).boolForKey(MiscKey::IsDefaultKeysSet);
            },
            10000));
    }
    // Super+O until the selection overlay holds the screen (a hot key typed
    // while the program still starts may be missed).
    static bool startCapture(TessarineProcess& app, int windowsBefore)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("super+o")});
            if (waitFor(
                    [&] { return X11Probe::visibleWindowsOf(app.pid()).size() > windowsBefore; },
                    5000)) {
                waitFor([] { return false; }, 500);
                return true;
            }
        }
        return false;
    }
};

TEST_F(AssistantAcceptance, SuperOAndADragTurnTheTextIntoAHistoryClip)
{
    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(launchFirstRun(app));
    TextOnScreen text({QStringLiteral("Quarterly report"), QStringLiteral("Revenue grew")});
    ASSERT_TRUE(text.waitUntilShown());
    const QRect region(TextOnScreen::kLeft + 8, TextOnScreen::kTop + 8, 600, 180);
    const QString expected = tesseractReads(region);
    ASSERT_EQ(expected, QStringLiteral("Quarterly report\nRevenue grew\n"));

    // Escape: no clip.
    const QStringList before = historyTexts();
    ASSERT_TRUE(startCapture(app, 0));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 5000));
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(historyTexts(), before);

    // A drag over the two lines.
    ASSERT_TRUE(startCapture(app, 0));
    drag(region.topLeft(), region.bottomRight());
    ASSERT_TRUE(waitFor([&] { return newestHistoryString() == expected; }, 30000))
        << newestHistoryString().toStdString();
    // One clip manager window shows it; a second capture opens no other.
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() == 1; }, 10000));
    ASSERT_TRUE(startCapture(app, 1));
    drag(region.topLeft(), region.bottomRight());
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() >= before.size() + 2; }, 30000));
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(X11Probe::visibleWindowsOf(app.pid()).size(), 1);
    EXPECT_TRUE(app.terminate());
}

TEST_F(AssistantAcceptance, TheAIHotKeyShowsHidesAndReloadsTheChatPage)
{
    LoopbackHttpServer server;
    server.serve(
        QStringLiteral("/chat"),
        {200, "text/html", "<html><body><h1>Chat</h1></body></html>", {}, 0, false, false});
    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(launchFirstRun(app));
    ASSERT_TRUE(app.terminate());
    writeSettings({{QString(DefaultsKey::AIChatPageAddress), server.url("/chat").toString()}});
    TessarineProcess again;
    ASSERT_TRUE(again.start(true));
    ASSERT_FALSE(again.waitForTrayIcon().isEmpty()) << "no tray icon appeared";

    // The chat window is the web helper's, a child of the program.
    const auto helper = [&]() -> qint64 {
        const QList<qint64> helpers =
            ProcessMaps::childrenNamed(again.pid(), QStringLiteral("tessarine-web"));
        return helpers.isEmpty() ? 0 : helpers.first();
    };
    const auto requests = [&] { return server.requests.count(QStringLiteral("/chat")); };
    const auto shown = [&] { return helper() && !X11Probe::visibleWindowsOf(helper()).isEmpty(); };
    // Nothing of the web engine or of OpenGL in the program, before the
    // window and while it shows.
    EXPECT_EQ(ProcessMaps::webAndGraphicsLibraries(again.pid()), QStringList());
    EXPECT_EQ(helper(), 0);
    // The hot keys are armed once the launch is complete, a moment after the
    // tray icon shows. A press is never repeated: the first showing starts
    // the web helper, which may take long, and a second press would hide it.
    waitFor([] { return false; }, 2000);
    xdotool({QStringLiteral("key"), QStringLiteral("super+a")});
    ASSERT_TRUE(waitFor(shown, 60000));
    ASSERT_TRUE(waitFor([&] { return requests() == 1; }, 30000));
    EXPECT_EQ(ProcessMaps::webAndGraphicsLibraries(again.pid()), QStringList());
    EXPECT_FALSE(ProcessMaps::webAndGraphicsLibraries(helper())
                     .filter(QStringLiteral("libQt6WebEngineCore.so"))
                     .isEmpty());
    EXPECT_TRUE(X11Probe::visibleWindowsOf(again.pid()).isEmpty());
    // Nothing on the console of where the chat keeps its data.
    EXPECT_FALSE(again.errorOutput().contains("application support"))
        << again.errorOutput().constData();

    xdotool({QStringLiteral("key"), QStringLiteral("super+a")});
    ASSERT_TRUE(waitFor([&] { return !shown(); }, 10000));
    xdotool({QStringLiteral("key"), QStringLiteral("super+a")});
    ASSERT_TRUE(waitFor(shown, 10000));
    EXPECT_TRUE(waitFor([&] { return requests() == 2; }, 30000));
    const qint64 helperPid = helper();
    EXPECT_TRUE(again.terminate());
    // The helper goes with the program.
    EXPECT_TRUE(
        waitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(helperPid)); }, 10000));
}

TEST_F(AssistantAcceptance, ATranslationIsPastedIntoTheEntryThatWasInFront)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/translate_a/single"),
                 {200,
                  "application/json",
                  R"([[["Bonjour ","Hello "],["le monde","world"]]])",
                  {},
                  0,
                  false,
                  false});
    QUrl service = server.url(QString());
    service.setPath(QString());
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::TranslationServiceAddress, service.toString());
    writeSettings(settings);
    const QString clip = QStringLiteral("Hello world & more");
    changeProgramStore([&](ClipStore& store) {
        ClipData record;
        record.clipDict = ClipDictionary{{QString(ClipboardType::String), clip.toUtf8()}};
        record.date = QDateTime::currentDateTime();
        record.type = ClipSetName::History;
        record.category = ClipKind::Text;
        record.clipText = clip;
        store.addClip(record);
    });
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());

    // "Clip 0 Actions" (the fourth row), its "Translate..." (the seventh).
    ASSERT_TRUE(app.openStatusMenu());
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")};
    keys << QStringList(4, QStringLiteral("Down")) << QStringLiteral("Right")
         << QStringList(6, QStringLiteral("Down")) << QStringLiteral("Return");
    xdotool(keys);

    ASSERT_TRUE(waitFor([&] { return server.requests.size() == 1; }, 15000));
    const QUrlQuery query(QUrl(server.requests.first()).query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), clip);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sl"), QUrl::FullyDecoded), "en");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tl"), QUrl::FullyDecoded), "fr");

    // From the clip's text, Tab reaches the paste button.
    waitFor([] { return false; }, 1000);
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
             QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("Bonjour le monde"); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(X11Probe::visibleWindowsOf(app.pid()).isEmpty());
    EXPECT_TRUE(app.terminate());
}

} // namespace
