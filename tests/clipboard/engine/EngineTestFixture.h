#pragma once

#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardShell.h"
#include "platform/core/Alert.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/controller/ClipsDBController.h"
#include "store/persistence/CoreDataStack.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeHotKeyCenter.h"
#include "tests/fakes/FakeKeySender.h"
#include "tests/fakes/FakePasteboard.h"
#include "tests/fakes/FakeWorkspace.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The desktop as a test sets it up: gates, sounds, screens and files.
class FakeClipboardEnvironment : public ClipboardEnvironment {
public:
    bool passesAccessibilityGate() override
    {
        ++gateTests;
        return trusted;
    }
    bool isAccessibilityTrusted() const override { return trusted; }
    bool isFrontmostAppExcluded() override { return excluded; }
    void playPasteSound() override { sounds << QStringLiteral("Morse"); }
    void playMultiplePasteSound() override { sounds << QStringLiteral("Purr"); }
    void playSound(const QString& name, float volume) override
    {
        sounds << QStringLiteral("%1@%2").arg(name).arg(double(volume));
    }
    std::optional<QRect> screenWithMouse(QPoint* mouse) const override;
    bool openFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    QString writeTemporaryTextFile(const QString& text) override;

    bool trusted = true;
    bool excluded = false;
    int gateTests = 0;
    QStringList sounds;
    QStringList opened;
    QList<QRect> screens{QRect(0, 0, 1440, 900)};
    QPoint mouse{700, 400};
    QTemporaryDir files;
};

// The shell's side, recorded.
class FakeClipboardShell : public ClipboardShell {
public:
    void openClipBrowserWithPosition(const QString& side) override
    {
        calls << QStringLiteral("open ") + side;
        browserOpen = true;
    }
    bool isClipBrowserOpen() const override { return browserOpen; }
    void closeClipBrowser() override
    {
        calls << QStringLiteral("close");
        browserOpen = false;
    }
    void showCopyFeedback() override { calls << QStringLiteral("feedback"); }
    void pasteHotKeyActionMenu() override { calls << QStringLiteral("paste hot key"); }
    void copyHotKeyActionMenu() override { calls << QStringLiteral("copy hot key"); }
    void shareFile(const QString& path) override { calls << QStringLiteral("share ") + path; }

    QStringList calls;
    bool browserOpen = false;
};

// A clipboard engine on a fake clipboard and keyboard, over a real store in
// a folder of its own.
class EngineTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the engine (after the test has put something on the clipboard
    // if it wants to).
    void createEngine();

    // The texts of the clips of a set, newest first.
    QStringList textsOf(const QString& setName);
    int clipCount(const QString& setName);
    ClipsDB newestClip();
    // Lets queued work run for a while.
    static void spin(int milliseconds);
    // The texts written to the clipboard, in order ("<clear>" for a clear).
    QStringList writtenTexts() const;

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    NotificationCenter notifications;
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    FakeWorkspace workspace;
    std::unique_ptr<CoreDataStack> stack;
    std::unique_ptr<ClipsDBController> store;
    FakePasteboard pasteboard;
    FakeKeySender keys;
    FakeHotKeyCenter hotKeys;
    FakeClipboardEnvironment environment;
    FakeClipboardShell shell;
    std::unique_ptr<Clipboard> clipboard;
};
