/*
 * Sets up a temporary store, settings and services for each test, and builds window contents on
 * them. Clips and sets go straight into the database through ClipRows and are read back, so tests
 * get what the store holds and no update request follows from the insert itself. Hooks that would
 * reach outside the window append to one list of calls instead. Work runs both on the global
 * thread pool and in the event loop, so the waiting helpers drive the two in turn. Contents need
 * the services made in SetUp and must be gone before TearDown releases them.
 */
#include "ClipManagerFixture.h"
#include "StoreTestFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipThumbnails.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <cstring>

namespace {

const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

} // namespace

// Each part is built from the ones before it: the actions need the state, and the refresh needs
// both. Listening starts last, when a request can already be handled.
HeadlessContent::HeadlessContent(const ClipManagerServices& services, GuiUpdateRequests& guiUpdates)
    : guiUpdates(guiUpdates)
{
    state = std::make_unique<ClipManagerState>(new ClipManagerModel(
        ClipManagerModel::Services{services.clips, services.settings, services.guiUpdates,
                                   services.isWebBrowser, services.applicationName}));
    actions = std::make_unique<ClipManagerActions>(*state, services);
    refresh = std::make_unique<ClipManagerRefresh>(*state, services, *actions);
    refresh->listenTo(guiUpdates, state.get());
}

HeadlessContent::~HeadlessContent()
{
    // Members are destroyed in reverse order, so the refresh goes before the state that the
    // connections have as receiver. Cutting them here keeps a request from arriving between the
    // two.
    QObject::disconnect(&guiUpdates, nullptr, state.get(), nullptr);
}

std::unique_ptr<HeadlessContent> ClipManagerFixture::makeContent()
{
    return std::make_unique<HeadlessContent>(*services, guiUpdates);
}

std::unique_ptr<HeadlessContent> ClipManagerFixture::openContent()
{
    std::unique_ptr<HeadlessContent> content = makeContent();
    content->actions->prepareOnAppear();
    return content;
}

void ClipManagerFixture::SetUp()
{
    // Capturing starts first, so that whatever opening the settings and the store prints is caught
    // too.
    console = std::make_unique<ConsoleCapture>();
    // A failure here skips the rest of SetUp and the test body, but googletest still runs
    // TearDown, which then finds the services null.
    ASSERT_TRUE(folder.isValid());
    openSettings(folder.filePath(QStringLiteral("settings.plist")));
    storeFolder = folder.filePath(QStringLiteral("Store"));
    openStore();
    connectStoreToGui(storeEvents, guiUpdates);
    services = std::unique_ptr<ClipManagerServices>(new ClipManagerServices{
        *settings, guiUpdates, *store, *store, *store, *store, *store, *alert});
    services->appearance = &appearance;
    services->desktopApps = &desktopApps;
    // Texts too large for the GUI thread are read on a worker, as in the
    // program.
    services->openReader = [this] { return stack->openReader(); };
    services->applicationName = [this](const QString& name) {
        return applicationNames.displayName(name);
    };
    // The hook notes the text at the moment of the call, with no delay, so a test can check it
    // straight away.
    services->copyTextAfterDelay = [this](const QString& text) { calls << "copy " + text; };
    services->requestDictationStop = [this] { calls << QStringLiteral("stopDictation"); };
    services->saveClipToFile = [this](const ManagerClip& clip) {
        calls << "saveToFile " + clip.clipTitle.value_or(QString());
    };
}

void ClipManagerFixture::TearDown()
{
    // Queued work finishes while the services and the store it may use still exist. The services
    // go before the store and settings they refer to are closed, and the console goes last to
    // catch output from the closing.
    settle();
    services.reset();
    closeAll();
    console.reset();
}

QDateTime ClipManagerFixture::at(int minute)
{
    // at(90) is 5400 seconds after the start. Widening to qint64 before multiplying keeps a large
    // minute count from overflowing int.
    return kStart.addSecs(qint64(minute) * 60);
}

QStringList ClipManagerFixture::titles(const ManagerClipSet& set)
{
    QStringList result;
    for (const ManagerClip& clip : set.clipList)
        result << clip.clipTitle.value_or(QStringLiteral("<none>"));
    return result;
}

QStringList ClipManagerFixture::ids(const ManagerClipSet& set)
{
    QStringList result;
    for (const ManagerClip& clip : set.clipList)
        result << clip.id;
    return result;
}

ClipDictionary ClipManagerFixture::textDictionary(const QString& text)
{
    return StoreTestFixture::textDictionary(text);
}

ClipSet ClipManagerFixture::addSet(const QString& name, int minute)
{
    ClipSet set;
    set.name = name;
    set.createdDate = at(minute);
    set.updatedDate = set.createdDate;
    QString error;
    const qint64 id = ClipRows::insertClipSet(*stack->persistentContainer(), set, &error);
    // An EXPECT, because googletest's fatal assertions only work in functions returning void; the
    // helper carries on after a failed insert.
    EXPECT_GT(id, 0) << error.toStdString();
    return setNamed(name);
}

Clip ClipManagerFixture::addClip(const QString& setName,
                                 const std::optional<ClipDictionary>& dictionary, int minute,
                                 const QString& category)
{
    // The whole plain text becomes the stored text, unlike in addCapturedCopy; without a
    // dictionary it is empty.
    const QString text = dictionary
                             ? QString::fromUtf8(dictionary->value(QString(ClipboardType::String)))
                             : QString();
    return storeClip(setName, dictionary, minute, category, text);
}

Clip ClipManagerFixture::addCapturedCopy(const QString& setName, const ClipDictionary& dictionary,
                                         int minute)
{
    const QString text = QString::fromUtf8(dictionary.value(QString(ClipboardType::String)));
    // Only the stored text is cut, and the archive keeps the full dictionary. A text of 5000
    // UTF-16 units is stored as its first 2001, while one of 10 stays whole.
    return storeClip(setName, dictionary, minute, QStringLiteral("Text"), text.left(2001));
}

Clip ClipManagerFixture::storeClip(const QString& setName,
                                   const std::optional<ClipDictionary>& dictionary, int minute,
                                   const QString& category, const QString& clipText)
{
    Clip clip;
    clip.category = category;
    clip.createdDate = at(minute);
    clip.updatedDate = clip.createdDate;
    clip.type = setName;
    clip.appName = QStringLiteral("org.gnome.TextEditor");
    // Without a dictionary the hash and text keep their defaults, the archive below is empty and
    // no thumbnail is written.
    if (dictionary) {
        clip.hashKey = ClipHash::clipboardHash(*dictionary);
        clip.clipText = clipText;
    }
    QString error;
    const QByteArray archive = dictionary ? ClipArchive::archive(*dictionary) : QByteArray();
    // The clip carries its set twice, by name in its type and by row id here, so the set must be
    // in the store beforehand.
    const qint64 id = ClipRows::insertClip(*stack->persistentContainer(), clip,
                                           setNamed(setName).id(), archive, &error);
    EXPECT_GT(id, 0) << error.toStdString();
    // The thumbnail a capture keeps with it.
    if (dictionary && id > 0)
        EXPECT_TRUE(ClipRows::writeThumbnail(*stack->persistentContainer(), id, archive.size(),
                                             ClipThumbnails::make(*dictionary), &error))
            << error.toStdString();
    return *store->clip(id);
}

Clip ClipManagerFixture::addText(const QString& setName, const QString& text, int minute)
{
    return addClip(setName, textDictionary(text), minute);
}

// The bytes go in unparsed, so they need not form a readable archive. Hash, text and application
// name stay unset and no thumbnail is made.
Clip ClipManagerFixture::addRawArchive(const QString& setName, const QByteArray& archive,
                                       int minute)
{
    Clip clip;
    clip.category = QStringLiteral("Text");
    clip.createdDate = at(minute);
    clip.updatedDate = clip.createdDate;
    clip.type = setName;
    QString error;
    const qint64 id = ClipRows::insertClip(*stack->persistentContainer(), clip,
                                           setNamed(setName).id(), archive, &error);
    EXPECT_GT(id, 0) << error.toStdString();
    return *store->clip(id);
}

bool ClipManagerFixture::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. A round may take some 20 ms, so the wait can run slightly past its limit.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThreadPool::globalInstance()->waitForDone(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void ClipManagerFixture::settle()
{
    // A finished job may post an event whose handler starts another job, so one round is not
    // enough; five rounds cover a chain of five such steps.
    for (int i = 0; i < 5; ++i) {
        // Waits without a limit, and no events are handled meanwhile, so a job that itself waits
        // for this thread would never end.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}
