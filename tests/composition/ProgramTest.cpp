#include "ProgramTest.h"

#include "TestSession.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"

void ProgramTest::SetUp()
{
    ASSERT_TRUE(TestSession::instance().startTrayHost());
    forgetEverything();
    TestSession::instance().clearOpenedRequests();
}

void ProgramTest::launch(TessarineProcess& app)
{
    ASSERT_TRUE(app.start());
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << "no tray icon appeared";
}

QVariantMap ProgramTest::returningUser()
{
    return {{QString(MiscKey::IsDefaultKeysSet), true},
            {QString(DefaultsKey::SaveClips), true},
            {QString(DefaultsKey::ShowTextClip), true},
            {QString(DefaultsKey::CopySound), false},
            {QString(DefaultsKey::PasteSound), false}};
}

QVariantMap ProgramTest::withEmojiOnSuperShiftE(QVariantMap settings)
{
    settings.insert(QString(HotKeyID::TessarineEmojiHotKey),
                    KeyCombo::make(14, CarbonControlKey | CarbonShiftKey)->archived());
    return settings;
}
