#pragma once

#include "StoreServices.h"
#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "platform/desktop/AutostartLoginItem.h"
#include "tests/clipboard/engine/EngineTestFixture.h"
#include "tests/fakes/FakeAppearance.h"
#include "tests/fakes/FakeGlobalEventMonitor.h"
#include "tests/fakes/FakeHotKeyCenter.h"
#include "tests/fakes/FakeKeySender.h"
#include "tests/fakes/FakeNetworkPathMonitor.h"
#include "tests/fakes/FakeSound.h"
#include "tests/fakes/FakeSystemClipboard.h"
#include "tests/fakes/FakeUpdater.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The shell on fakes of the desktop (clipboard, keyboard, hot keys, key
// monitor, workspace, sound, updater, network) over a real store, settings
// file and clipboard engine, each in a folder of its own. The windows of the
// later subsystems are recorded hooks.
class ShellFixture : public ::testing::Test, protected StoreServices {
public:
    ~ShellFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the engine and the delegate (the test may set settings first).
    void createShell();
    // Runs the start-up up to the running program (gate passed).
    void launch();

    // A clip of the set stored directly, newer than every clip added before.
    // Without data it has no archive; an empty category stays empty.
    struct StoredClip {
        QString text;
        QString category = QStringLiteral("Text");
        bool withData = true;
        bool isSystemClip = false;
        QDateTime dragSortOrder;
    };
    qint64 addClip(const QString& setName, const StoredClip& wanted);
    qint64 addTextClip(const QString& setName, const QString& text)
    {
        return addClip(setName, StoredClip{text});
    }
    void addClipSet(const QString& name);
    // Another program copies text; returns once the engine has captured it.
    bool copy(const QString& text);
    static void spin(int milliseconds);
    // The texts written to the clipboard, in order.
    QStringList writtenTexts() const;
    // Unregisters every hot key (a new run of the program).
    void clearHotKeys();
    // The titles of a menu's items ("-" for a separator, hidden ones left out).
    static QStringList titles(const QMenu* menu);

    QTemporaryDir folder;
    FakeSystemClipboard systemClipboard;
    FakeKeySender keys;
    FakeHotKeyCenter hotKeys;
    FakeGlobalEventMonitor monitor;
    FakeClipboardEnvironment environment;
    FakeSound sound;
    FakeAppearance appearance;
    // The update requests; the store's changes reach them as in the program.
    GuiUpdateRequests guiUpdates;
    FakeUpdater updater;
    FakeNetworkPathMonitor network;
    std::unique_ptr<AutostartLoginItem> loginItem;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> temporaryFiles;
    std::unique_ptr<SharedLinkExpiry> sharedLinks;
    std::unique_ptr<Clipboard> clipboard;
    ShellWindows windows;
    SyncHooks sync;
    QStringList windowCalls;
    // How each sharing window asked for tells the end of its share.
    QList<std::function<void(bool shared)>> shareEnds;
    QStringList backups;
    QString accessibilityProblem;
    QStringList shareHelpers;
    // The bus for guiUpdates between processes (none unless a test sets one).
    InstanceMessenger* distributed = nullptr;
    std::unique_ptr<ApplicationShell> shell;
    QDateTime nextDate = QDateTime::currentDateTime().addDays(-1);
};
