/*
 * Asks before sync is switched, stores the resulting state, and only after a confirmation runs the
 * matching start or stop function. The setting is written first, so that function already finds
 * the new value.
 */
#include "app/sync/CloudSyncSwitch.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"

bool confirmCloudSyncSwitch(bool turnedOn, Alert& alert, Settings& settings,
                            const CloudSyncControl& control)
{
    const int answer = alert.run(
        AlertRequest{QString(),
                     turnedOn ? QString(AlertText::TurnSyncOn) : QString(AlertText::TurnSyncOff),
                     {QStringLiteral("OK"), QStringLiteral("Cancel")},
                     AlertStyle::Warning,
                     {}});
    const bool confirmed = answer == 0;
    // Cancelling a switch just turned on gives false and stores 0, its earlier state.
    const bool state = confirmed ? turnedOn : !turnedOn;
    // A check box's state, as the switch stores it: 1 or 0.
    settings.setInteger(DefaultsKey::iCloudStatus, state ? 1 : 0);
    if (!confirmed)
        return state;
    const std::function<void()>& next = turnedOn ? control.start : control.stop;
    if (next)
        next();
    return state;
}
