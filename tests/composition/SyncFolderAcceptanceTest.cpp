// Two machines of one user that sync through one folder (no server), each a
// running program on its own display, home and bus, as the user meets them.

#include "ProgramFiles.h"
#include "ProgramSeat.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/Clip.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The number of clip records in the cloud file of the sync folder whose
// fields hold the text.
int recordsWithText(const QString& folder, const QString& text)
{
    int count = 0;
    for (const QByteArray& fields : syncFolderClipRecords(folder))
        if (fields.contains(text.toUtf8()))
            ++count;
    return count;
}

// The current seat's stored clips, of every set.
std::vector<Clip> allStoredClips()
{
    std::vector<Clip> clips;
    for (const QString& name : storedSetNames())
        for (const Clip& clip : storedClips(name))
            clips.push_back(clip);
    return clips;
}

QStringList textsOf(const std::vector<Clip>& clips)
{
    QStringList texts;
    for (const Clip& clip : clips)
        texts << clip.clipText;
    return texts;
}

// The texts of the current seat's clips that carry the system-clip mark,
// sorted, joined by spaces.
std::string markedTexts()
{
    QStringList texts;
    for (const Clip& clip : allStoredClips())
        if (clip.isSystemClip)
            texts << clip.clipText;
    texts.sort();
    return texts.join(u' ').toStdString();
}

class SyncFolderAcceptanceTest : public ProgramTest {
protected:
    using Machine = ProgramSeat;

    void SetUp() override
    {
        ProgramTest::SetUp();
        TestSession& session = TestSession::instance();
        b.use();
        ASSERT_TRUE(session.startX11());
        ASSERT_TRUE(session.startTrayHost());
        forgetEverything();
        a.use();
    }

    void TearDown() override
    {
        for (Machine* machine : {&b, &a})
            machine->stop();
    }

    // Starts the machine's program on the shared folder with these settings
    // beside a returning user's.
    void start(Machine& machine, const QVariantMap& extra)
    {
        machine.use();
        QVariantMap settings = returningUser();
        settings.insert(QString(DefaultsKey::iCloudStatus), 1);
        settings.insert(QString(DefaultsKey::SyncLocalFolder), folder());
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            settings.insert(it.key(), it.value());
        writeSettings(settings);
        machine.app = std::make_unique<TessarineProcess>();
        ASSERT_NO_FATAL_FAILURE(launch(*machine.app)) << machine.name.toStdString();
    }

    QString folder() const { return folders.filePath(QStringLiteral("Cloud")); }

    QTemporaryDir folders;
    Machine a{QStringLiteral("A"), 0, nullptr};
    Machine b{QStringLiteral("B"), 1, nullptr};
};

// A clip copied on A reaches B; B, where "ShowTextClip" is off, copies a
// text of its own: A's clip stays on both machines and in the sync store,
// since the clip B judges on its copy is only ever its own previous one.
// Each machine marks one clip as its clip 0 at most: its own last copy.
TEST_F(SyncFolderAcceptanceTest, AClipFromTheOtherMachineStaysWhenThisOneCopies)
{
    const QString alpha = QStringLiteral("alpha-from-A");
    const QString beta = QStringLiteral("beta-from-B");
    ASSERT_NO_FATAL_FAILURE(start(a, {}));
    ASSERT_NO_FATAL_FAILURE(start(b, {{QString(DefaultsKey::ShowTextClip), false}}));

    a.use();
    ASSERT_TRUE(copyAndWait(alpha));
    b.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(allStoredClips()).contains(alpha); }, 30000))
        << "B never got " << alpha.toStdString();
    EXPECT_EQ(markedTexts(), "") << "on B before its copy";

    ASSERT_TRUE(copyAndWait(beta));
    // Once A holds B's copy, whatever B's copy did has reached A too.
    a.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(allStoredClips()).contains(beta); }, 30000))
        << "A never got " << beta.toStdString();
    EXPECT_TRUE(textsOf(allStoredClips()).contains(alpha)) << "A lost it";
    EXPECT_EQ(markedTexts(), "alpha-from-A") << "on A";
    b.use();
    EXPECT_TRUE(textsOf(allStoredClips()).contains(alpha)) << "B lost it";
    EXPECT_EQ(markedTexts(), "beta-from-B") << "on B";
    EXPECT_EQ(recordsWithText(folder(), alpha), 1) << "in the sync store";
    EXPECT_EQ(recordsWithText(folder(), beta), 1) << "in the sync store";

    // After both quit, their stores say the same.
    for (Machine* machine : {&a, &b}) {
        machine->use();
        EXPECT_TRUE(machine->app->terminate()) << machine->name.toStdString();
        const QStringList texts = textsOf(allStoredClips());
        EXPECT_TRUE(texts.contains(alpha) && texts.contains(beta))
            << machine->name.toStdString() << ": " << texts.join(u'|').toStdString();
        EXPECT_EQ(markedTexts(), machine == &a ? "alpha-from-A" : "beta-from-B")
            << machine->name.toStdString();
    }
}

} // namespace
