// The words the dictation engine hears reach the clip a clip manager window
// is editing through the update requests alone, as the program wires them:
// the window asks nobody for the transcript.

#include "editors/dictation/SpeechToText.h"

#include "ClipManagerFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "tests/fakes/FakeSpeechRecognizer.h"

namespace {

class DictationIntoClipManagerTest : public ClipManagerFixture {};

TEST_F(DictationIntoClipManagerTest, TheHeardWordsFollowTheTextOfTheClipBeingEdited)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("note:"), 1);
    const auto content = openContent();
    ASSERT_EQ(content->state->selectedClip()->storeId, clip.id());
    FakeSpeechRecognizer recognizer;
    SpeechToText engine(recognizer, guiUpdates);
    ASSERT_TRUE(engine.startRecording());
    Q_EMIT guiUpdates.dictationStarted();
    recognizer.hear(QStringLiteral(" buy"));
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("note: buy"));
    recognizer.hear(QStringLiteral(" buy milk"));
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("note: buy milk"));
    Q_EMIT guiUpdates.dictationStopped();
    EXPECT_EQ(store->clip(clip.id())->clipText, QStringLiteral("note: buy milk"));
}

} // namespace
