/*
 * Builds an application shell over a real store in a temporary folder, with the desktop side
 * faked. SetUp prepares the store, the folders and the recording hooks but no shell. createShell
 * then builds the engine and the shell on it, and launch starts the shell and waits for its first
 * menus. Tests fill the store directly through addClip, or through the engine with copy, which
 * needs createShell to have run.
 */
#include "tests/app/support/ShellFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

ShellFixture::~ShellFixture()
{
    // What uses the settings goes first; the settings are written while
    // their folder is still there.
    sharedLinks.reset();
    closeAll();
}

void ShellFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    openSettings(folder.filePath(QStringLiteral("settings.plist")));
    storeFolder = folder.filePath(QStringLiteral("Store"));
    // Set before openStore so that the handler is in place while the store opens. FAIL returns
    // from this lambda only: the test is marked as failed but goes on.
    onUnrecoverable = [] { FAIL(); };
    openStore();
    connectStoreToGui(storeEvents, guiUpdates);
    loginItem = std::make_unique<AutostartLoginItem>(QStringLiteral("/usr/bin/tessarine-test"),
                                                     folder.filePath(QStringLiteral("autostart")));
    AppFolders::Roots roots;
    roots.dataHome = folder.filePath(QStringLiteral("data"));
    roots.runtimeDir = folder.filePath(QStringLiteral("run"));
    roots.tempDir = folder.filePath(QStringLiteral("tmp"));
    roots.driveContainer = folder.filePath(QStringLiteral("drive"));
    folders = std::make_unique<AppFolders>(roots);
    temporaryFiles = std::make_unique<TemporaryFiles>(*folders);
    sharedLinks = std::make_unique<SharedLinkExpiry>(*settings, folders->driveDocumentsFolder());

    // The hooks only note the call. shareFile also keeps the ended callback in shareEnds, so a
    // test chooses when a share ends and with which result.
    windows.openNoteWindow = [this] { windowCalls << QStringLiteral("note"); };
    windows.toggleAIWindow = [this] { windowCalls << QStringLiteral("ai"); };
    windows.shareFile = [this](const QString& path, std::function<void(bool)> ended) {
        windowCalls << "share " + path;
        shareEnds << std::move(ended);
    };
}

void ShellFixture::TearDown()
{
    // The shell was handed the engine, and both were handed the store, so they go in this order
    // before the store closes.
    shell.reset();
    clipboard.reset();
    closeStore();
}

void ShellFixture::createShell()
{
    const ClipboardServices engineServices{
        systemClipboard, *settings, keys, &hotKeys, *store, *store, *store, environment, *alert};
    // A second call replaces the engine before the shell, so reset shell first: the old one was
    // built on the old engine.
    clipboard = std::make_unique<Clipboard>(engineServices);
    connectClipboardToGui(*clipboard, guiUpdates);
    ShellServices services{*settings,  guiUpdates, *alert, desktopApps, hotKeys, monitor, keys,
                           *clipboard, *store,     *store, *store,      *store,  *store};
    services.database = stack.get();
    services.sound = &sound;
    services.appearance = &appearance;
    services.loginItem = loginItem.get();
    services.updater = &updater;
    services.networkMonitor = &network;
    services.sharedLinks = sharedLinks.get();
    services.temporaryFiles = temporaryFiles.get();
    // Read at each call, so a test can change accessibilityProblem while the shell runs.
    // shareHelpers and distributed are assigned just once here, so set them before createShell.
    services.accessibilityProblem = [this] { return accessibilityProblem; };
    services.shareHelpers = shareHelpers;
    services.distributed = distributed;
    services.runAutomaticBackup = [this](const QString& path) { backups << path; };
    shell = std::make_unique<ApplicationShell>(services, windows, sync);
}

void ShellFixture::launch()
{
    if (!shell)
        createShell();
    shell->launch();
    // A failed ASSERT leaves launch only; the calling test carries on after it.
    ASSERT_TRUE(waitFor([&] { return shell->isLaunchComplete(); }, 5000));
    // The first menus.
    ASSERT_TRUE(waitFor(
        [&] {
            return shell->trayController()->menuState() == TrayController::MenuState::initialized;
        },
        5000));
}

qint64 ShellFixture::addClip(const QString& setName, const StoredClip& wanted)
{
    Clip clip;
    // One second per clip gives distinct, rising dates without any waiting.
    nextDate = nextDate.addSecs(1);
    clip.createdDate = nextDate;
    clip.dragSortOrder = wanted.dragSortOrder.isValid() ? wanted.dragSortOrder : nextDate;
    clip.updatedDate = nextDate;
    clip.category = wanted.category;
    clip.clipText = wanted.text;
    clip.type = setName;
    clip.isSystemClip = wanted.isSystemClip;
    // Adding the date keeps clips with equal text apart: two clips "a" stored one after the other
    // get keys that differ by 1.
    clip.hashKey = qHash(wanted.text) + nextDate.toSecsSinceEpoch();
    ClipDictionary dictionary;
    dictionary.insert(QString(ClipboardType::String), wanted.text.toUtf8());
    QString error;
    const qint64 id = ClipRows::insertClip(
        *stack->persistentContainer(), clip, store->clipSet(setName).id(),
        wanted.withData ? ClipArchive::archive(dictionary) : QByteArray(), &error);
    EXPECT_GT(id, 0) << error.toStdString();
    return id;
}

void ShellFixture::addClipSet(const QString& name)
{
    store->addClipSet(name);
}

bool ShellFixture::copy(const QString& text)
{
    // The count and the top text are taken before the copy, to tell a new capture from the old
    // state. With "b" above "a", copying "a" succeeds once "a" is first, even if the count stays
    // 2. Copying "b" again succeeds only if a row is added; otherwise the result is false after 3
    // seconds.
    const int before = int(store->cliplist(store->clipSet(ClipSetName::History)).size());
    const QString newest = textsOf(ClipSetName::History).value(0);
    systemClipboard.simulateCopyText(text);
    return waitFor(
        [&] {
            const QStringList texts = textsOf(ClipSetName::History);
            return !texts.isEmpty() && texts.first() == text &&
                   (texts.size() > before || newest != text);
        },
        3000);
}

void ShellFixture::spin(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
}

QStringList ShellFixture::writtenTexts() const
{
    QStringList texts;
    for (const FakeSystemClipboard::Write& write : systemClipboard.writes()) {
        // Clears and writes without text still add an item, so an item's index matches that of its
        // write.
        if (write.clear) {
            texts << QStringLiteral("<clear>");
            continue;
        }
        const auto data = write.content.data(QString(ClipboardType::String));
        texts << (data ? QString::fromUtf8(*data) : QString());
    }
    return texts;
}

void ShellFixture::clearHotKeys()
{
    for (const QString& id : hotKeys.identifiers())
        hotKeys.unregisterHotKey(id);
}

QStringList ShellFixture::titles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return result;
}
