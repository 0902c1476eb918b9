/*
 * Brings a test to a known start: SetUp clears what earlier tests left, a prepare function fills
 * settings and store, and launch comes last, because the store may only be changed while the
 * program is not running.
 */
#include "ProgramTest.h"

#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "TestSession.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"

#include <QDateTime>

void ProgramTest::SetUp()
{
    ASSERT_TRUE(TestSession::instance().startTrayHost());
    forgetEverything();
    TestSession::instance().clearOpenedRequests();
}

// A failure here leaves launch alone; the calling test goes on unless it checks for a fatal
// failure.
void ProgramTest::launch(TessarineProcess& app)
{
    ASSERT_TRUE(app.start());
    if (!app.waitForTrayIcon().isEmpty())
        return;
    // What came instead: an alert of the program, or its end.
    QStringList shown;
    // Window titles go into the failure message, so that an alert shown in place of the icon can
    // be recognised.
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(app.pid()))
        shown << QStringLiteral("\"%1\"").arg(windowName(window.id));
    if (app.isRunning())
        FAIL() << "no tray icon appeared; the program shows "
               << (shown.isEmpty() ? QStringLiteral("no window") : shown.join(u' ')).toStdString();
    FAIL() << "no tray icon appeared; the program ended "
           << (app.process().exitStatus() == QProcess::NormalExit ? "with code " : "by signal ")
           << app.exitCode();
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
    // Super is recorded as the Carbon control modifier. The map is taken by value, so the caller's
    // own stays as it was.
    settings.insert(QString(HotKeyID::TessarineEmojiHotKey),
                    KeyCombo::make(14, CarbonControlKey | CarbonShiftKey)->archived());
    return settings;
}

void ProgramTest::prepareTrigger(const QVariantMap& settings)
{
    QVariantMap values = returningUser();
    values.insert(DefaultsKey::TriggerClip, true);
    // Inserted last, the caller's settings win: passing SaveClips as false replaces the true of
    // returningUser().
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        values.insert(it.key(), it.value());
    writeSettings(values);
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("Kind regards"), ClipSetName::History,
                               QDateTime::currentDateTime()));
        const std::vector<Clip> clips = store.fetchAllClips();
        // Relies on the store having been emptied by SetUp: the single clip must be the one just
        // added, whose id is needed for the trigger.
        ASSERT_EQ(clips.size(), 1u);
        store.updateClipTrigger(clips.front().id(), QStringLiteral("Greeting"),
                                QStringLiteral("kr"), true, false, false);
    });
}

void ProgramTest::prepareRecipes(const QVariantMap& settings)
{
    // Written as given, not merged with returningUser(), which serves only when no argument is
    // passed.
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        storeSet(store, QStringLiteral("Recipes"), {QStringLiteral("copper meadow")});
    });
}
