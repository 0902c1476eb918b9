#pragma once

#include "StoreServices.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardShell.h"
#include "tests/fakes/FakeHotKeyCenter.h"
#include "tests/fakes/FakeKeySender.h"
#include "tests/fakes/FakeSystemClipboard.h"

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
class EngineTestFixture : public ::testing::Test, protected StoreServices {
public:
    ~EngineTestFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the engine (after the test has put something on the clipboard
    // if it wants to).
    void createEngine();
    // Builds and starts the engine with one copy in "History", the system
    // clip that every paste puts back; its capture is forgotten by the fake
    // clipboard's record of writes.
    void startWithSystemClip();
    static ClipDictionary textClip(const QString& text);

    int clipCount(const QString& setName);
    Clip newestClip();
    // Lets queued work run for a while.
    static void spin(int milliseconds);
    // The texts written to the clipboard, in order ("<clear>" for a clear).
    QStringList writtenTexts() const;

    QTemporaryDir folder;
    FakeSystemClipboard systemClipboard;
    FakeKeySender keys;
    FakeHotKeyCenter hotKeys;
    FakeClipboardEnvironment environment;
    FakeClipboardShell shell;
    std::unique_ptr<Clipboard> clipboard;
};
