#pragma once

#include "ConsoleCapture.h"
#include "StoreServices.h"
#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerRefresh.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "menus/records/ApplicationNames.h"
#include "store/model/ClipDictionary.h"
#include "tests/fakes/FakeAppearance.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A clip manager window's content without its widgets: its state and view
// model, its actions and its handler of the clip manager's update requests,
// connected as the window's is.
struct HeadlessContent {
    HeadlessContent(const ClipManagerServices& services, GuiUpdateRequests& guiUpdates);
    ~HeadlessContent();

    std::unique_ptr<ClipManagerState> state;
    std::unique_ptr<ClipManagerActions> actions;
    std::unique_ptr<ClipManagerRefresh> refresh;
    GuiUpdateRequests& guiUpdates;
};

// A store of its own for each test and the services a clip manager window
// works with: settings, the update requests (which the store's changes
// reach as in the program), alerts answered by a fake, a
// fake desktop and appearance, and hooks that record what the window asked
// of the clipboard engine and the dictation.
class ClipManagerFixture : public ::testing::Test, protected StoreServices {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a clip straight into the store with the thumbnail a capture
    // keeps (nothing is announced); its creation date is `minute` minutes
    // after a fixed instant. A null
    // dictionary stores a clip without data; raw stores those bytes as its
    // archive instead.
    Clip addClip(const QString& setName, const std::optional<ClipDictionary>& dictionary,
                 int minute, const QString& category = QStringLiteral("Text"));
    Clip addText(const QString& setName, const QString& text, int minute);
    // A copy as a capture stores it: its stored text (Clip::clipText) is
    // the first 2001 characters of its plain text.
    Clip addCapturedCopy(const QString& setName, const ClipDictionary& dictionary, int minute);
    Clip addRawArchive(const QString& setName, const QByteArray& archive, int minute);
    // A clip set created `minute` minutes after the fixed instant.
    ClipSet addSet(const QString& name, int minute);
    static QDateTime at(int minute);
    // The titles ("<none>" for none) and ids of a set's loaded clips.
    static QStringList titles(const ManagerClipSet& set);
    static QStringList ids(const ManagerClipSet& set);
    static ClipDictionary textDictionary(const QString& text);

    // A window's content made as a plain window's (not yet on screen).
    std::unique_ptr<HeadlessContent> makeContent();
    // The same, shown: its appear step has run.
    std::unique_ptr<HeadlessContent> openContent();

    // Runs the event loop until the condition holds (or the time is up).
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Lets queued work (pages stored, thumbnails made) finish.
    static void settle();

    QStringList printed() const { return console->lines(); }
    Clip storeClip(const QString& setName, const std::optional<ClipDictionary>& dictionary,
                   int minute, const QString& category, const QString& clipText);

    QTemporaryDir folder;
    FakeAppearance appearance;
    // The names of applications, from the fake desktop's entries.
    ApplicationNames applicationNames{desktopApps};
    GuiUpdateRequests guiUpdates;
    std::unique_ptr<ClipManagerServices> services;
    std::unique_ptr<ConsoleCapture> console;
    // "copy <text>", "stopDictation", "saveToFile <title>".
    QStringList calls;
};
