/*
 * Checks the desktop side of the clipboard engine: the temporary files it writes and opens, its
 * gates and its sounds. The fixture builds the environment over real settings and folders below
 * one temporary directory, with fakes for the applications and the sound. Opened files are
 * observed through the shared TestSession, sounds through the fake's record.
 */
#include "clipboard/engine/DesktopClipboardEnvironment.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeDesktopApplications.h"
#include "tests/fakes/FakeSound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class DesktopEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        AppFolders::Roots roots;
        roots.dataHome = folder.filePath(QStringLiteral("data"));
        roots.runtimeDir = folder.filePath(QStringLiteral("runtime"));
        roots.tempDir = folder.filePath(QStringLiteral("tmp"));
        // The private file is expected below this folder, so it has to exist before anything is
        // written.
        QDir().mkpath(roots.runtimeDir);
        folders = std::make_unique<AppFolders>(roots);
        files = std::make_unique<TemporaryFiles>(*folders);
        environment =
            std::make_unique<DesktopClipboardEnvironment>(desktopApps, *settings, sound, *files);
    }

    // Members are destroyed in reverse order: the environment goes before the settings, sound and
    // files it was built from, and the directory that holds them all is removed last.
    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    FakeDesktopApplications desktopApps;
    FakeSound sound;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;
    std::unique_ptr<DesktopClipboardEnvironment> environment;
};

TEST_F(DesktopEnvironment, TextForTheEditorGoesToAPrivateFileOpenedWithXdgOpen)
{
    // The session is shared between tests, so earlier requests must go for first() below to be
    // this test's own.
    TestSession::instance().clearOpenedRequests();
    const QString path = environment->writeTemporaryTextFile(QStringLiteral("to edit"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(folder.filePath(QStringLiteral("runtime"))));
    // The mask leaves only the read bits of group and others; zero means neither is set.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "to edit");
    // A second text gets a path of its own, so it cannot overwrite one that is still being edited.
    EXPECT_NE(environment->writeTemporaryTextFile(QStringLiteral("other")), path);

    ASSERT_TRUE(environment->openFile(path));
    // The request is recorded by another program, possibly after openFile has returned.
    ASSERT_TRUE(waitFor([] { return !TestSession::instance().openedRequests().isEmpty(); }));
    EXPECT_EQ(TestSession::instance().openedRequests().first(),
              QStringLiteral("xdg-open\t") + path);
}

TEST_F(DesktopEnvironment, GatesAndSoundsFollowTheSettings)
{
    EXPECT_TRUE(environment->passesAccessibilityGate());
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("org.keepassxc.KeePassXC"));
    EXPECT_FALSE(environment->isFrontmostAppExcluded());
    // The same application stays in front; only the list changes, so the new answer shows that the
    // settings are read at each call.
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("org.keepassxc.KeePassXC")});
    EXPECT_TRUE(environment->isFrontmostAppExcluded());

    settings->setBool(DefaultsKey::PasteSound, true);
    settings->setBool(DefaultsKey::MultiplePasteSound, false);
    environment->playPasteSound();
    environment->playMultiplePasteSound();
    environment->playSound(QStringLiteral("Glass"), 0.5f);
    // Three calls leave two sounds: the multiple paste sound is switched off, while playSound
    // names its sound directly and depends on neither switch.
    ASSERT_EQ(sound.played.size(), 2);
    EXPECT_EQ(sound.played.at(0).first, QStringLiteral("Morse"));
    EXPECT_EQ(sound.played.at(1), qMakePair(QStringLiteral("Glass"), 0.5f));

    bool asked = false;
    DesktopClipboardEnvironment gated(desktopApps, *settings, sound, *files,
                                      {[&] {
                                           asked = true;
                                           return false;
                                       },
                                       [] { return false; }});
    EXPECT_FALSE(gated.passesAccessibilityGate());
    // Checked before isAccessibilityTrusted is called, so it is not that query which set the flag.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(gated.isAccessibilityTrusted());
}
