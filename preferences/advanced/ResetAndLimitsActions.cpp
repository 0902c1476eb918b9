/*
 * Carries out the resets, deletions and limit changes against the settings and the clip store. An
 * action that needs consent asks through the alert first, then changes the data, and most then
 * emit on guiUpdates so that other windows can follow. The limit actions read the pop-up's
 * selected item, store it and finish with postLimitChanged(). Lowering the clips limit joins both
 * kinds of work, since it may have to delete clips before the new limit is stored.
 */
#include "preferences/advanced/ResetAndLimitsActions.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "preferences/advanced/LimitPopUps.h"
#include "preferences/advanced/SettingsFileReveal.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"

#include <QComboBox>

namespace {

const QString kSettingsReset = QStringLiteral(
    "Settings reset to default.\n\nPlease return to the Clips and Clip Browser preference "
    "panels and restore the settings you like to use.");
const QString kResetQuestion = QStringLiteral(
    "Every setting goes back to its first value and the hot keys to their first keys.\n\n"
    "Your clips, the excluded applications and your scripts are kept.");

} // namespace

// Each arg() fills the lowest numbered place still open, so the calls must keep this order. A
// limit of 25 with one clip to delete reads "to 25 deletes 1 clip".
QString lowerClipsLimitQuestion(int limit, int deleted)
{
    return QStringLiteral("Lowering the clips limit to %1 deletes %2 %3, the oldest of each clip "
                          "set.\n\nDo you want to proceed?")
        .arg(limit)
        .arg(deleted)
        .arg(deleted == 1 ? QStringLiteral("clip") : QStringLiteral("clips"));
}

ResetAndLimitsActions::ResetAndLimitsActions(const AdvancedPaneServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{}

void ResetAndLimitsActions::resetSettings()
{
    // Without a reset function the question would lead to nothing, so it isn't asked.
    if (!m_services.resetSettings)
        return;
    if (!showConfirmAlert(m_services.alert, QStringLiteral("Reset Settings"), kResetQuestion,
                          QStringLiteral("Reset"), QStringLiteral("Cancel")))
        return;
    Settings& settings = m_services.settings;
    // These values must be read before the reset runs, because it may overwrite their keys; the
    // writes after it put them back.
    const bool saveClips = settings.boolForKey(DefaultsKey::SaveClips);
    // Kept as stored, whatever their form: the reset isn't the place to
    // judge them.
    const QVariant excluded = settings.object(DefaultsKey::ExcludedAppsList);
    const QVariant scripts = settings.object(DefaultsKey::scripts);
    m_services.resetSettings();
    if (saveClips)
        settings.setBool(DefaultsKey::SaveClips, true);
    // An invalid variant stands for no stored value, and then whatever the reset left under the
    // key stays.
    if (excluded.isValid())
        settings.setObject(DefaultsKey::ExcludedAppsList, excluded);
    if (scripts.isValid())
        settings.setObject(DefaultsKey::scripts, scripts);
    // Comes after the kept values are back, so that they are part of what is synchronized.
    settings.synchronize();
    Q_EMIT m_services.guiUpdates.clipLimitChanged();
    showSuccessAlert(m_services.alert, QString(), kSettingsReset);
}

void ResetAndLimitsActions::resetScripts()
{
    if (!showConfirmAlert(m_services.alert, QStringLiteral("Warning"), AlertText::ReplaceAllScripts,
                          QStringLiteral("Ok"), QStringLiteral("Cancel")))
        return;
    m_services.settings.setArray(DefaultsKey::scripts, {});
    m_services.settings.synchronize();
}

// The shell's action puts its own question, so asking here too would ask twice; the store is used
// directly only when no such action was given. The action reports no outcome, so
// statisticsChanged() is emitted even after a declined question.
void ResetAndLimitsActions::clearHistoryClips()
{
    if (m_services.clearAllHistoryClips) {
        m_services.clearAllHistoryClips();
    } else if (m_services.clipSets &&
               showConfirmAlert(m_services.alert, QStringLiteral("Warning"),
                                AlertText::DeleteAllHistoryClips, QStringLiteral("OK"),
                                QStringLiteral("Cancel"))) {
        m_services.clipSets->removeAllHistoryClips();
    }
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

void ResetAndLimitsActions::clearFavoriteClips()
{
    // The store is tested before the alert, so that nobody is asked about a deletion that couldn't
    // follow.
    if (!m_services.clipSets || !showConfirmAlert(m_services.alert, QStringLiteral("Warning"),
                                                  AlertText::DeleteAllFavoriteClips,
                                                  QStringLiteral("Ok"), QStringLiteral("Cancel")))
        return;
    m_services.clipSets->removeAllFavoriteClips();
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

void ResetAndLimitsActions::clearAllClipSets()
{
    if (!m_services.clipSets ||
        !showConfirmAlert(m_services.alert, QStringLiteral("Warning"), AlertText::DeleteAllClipSets,
                          QStringLiteral("Ok"), QStringLiteral("Cancel")))
        return;
    m_services.clipSets->removeAllClipSets();
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

void ResetAndLimitsActions::revealSettingsFile()
{
    revealFileInFileManager(m_services.settings.filePath(), m_services.desktopApps);
}

// Changing this limit only stores the number and removes no clip set here, which is why nothing is
// asked.
void ResetAndLimitsActions::clipSetLimitClicked(QComboBox* popUp)
{
    const int limit = selectedLimit(popUp);
    // A pop-up with nothing selected gives 0, which must not replace the stored limit.
    if (limit < 1)
        return;
    m_services.settings.setInteger(DefaultsKey::ClipSetLimit, limit);
    m_services.settings.synchronize();
    postLimitChanged();
}

// Adds up the excess of each clip set on its own. The max() keeps a set with room to spare from
// offsetting a full one: at a limit of 50, sets of 80, 20 and 55 clips give 30 + 0 + 5 = 35.
int ResetAndLimitsActions::clipsAboveLimit(int limit) const
{
    if (!m_services.clips)
        return 0;
    int above = 0;
    for (const ClipSet& clipSet : m_services.clips->fetchAllClipSets())
        above += std::max(0, m_services.clips->clipsCount(clipSet) - limit);
    return above;
}

// The stored limit decides the course. A higher choice shows a notice with a single button, which
// can't stop the change. A lower one asks only if clips would go: from 100 to 50 with no set above
// 40 clips, no question appears. An equal choice, or a stored value below 1, goes straight to
// being stored.
void ResetAndLimitsActions::clipsLimitClicked(QComboBox* popUp)
{
    Settings& settings = m_services.settings;
    const qint64 old = settings.integerForKey(DefaultsKey::ClipsLimit);
    const int limit = selectedLimit(popUp);
    if (limit < 1)
        return;
    if (old >= 1 && limit > old) {
        m_services.alert.run(
            AlertRequest{QString(), AlertText::ClipsLimitNeedsMemory, {QStringLiteral("OK")}});
    } else if (old >= 1 && limit < old) {
        const int deleted = clipsAboveLimit(limit);
        if (deleted > 0) {
            if (!showConfirmAlert(m_services.alert, QStringLiteral("Warning"),
                                  lowerClipsLimitQuestion(limit, deleted), QStringLiteral("OK"),
                                  QStringLiteral("Cancel"))) {
                // The pop-up already shows the refused choice, so it is set back to the limit in
                // force. Returning here leaves both the setting and the clips untouched.
                selectLimit(popUp, old, clipsLimitValues().last());
                return;
            }
            m_services.clipSets->removeClipsExceedingLimit(limit);
            Q_EMIT m_services.guiUpdates.statisticsChanged();
        }
    }
    settings.setInteger(DefaultsKey::ClipsLimit, limit);
    settings.synchronize();
    postLimitChanged();
}

// Shared end of both limit changes. Call it after the setting is stored, so that a listener that
// reads the limit again finds the new one.
void ResetAndLimitsActions::postLimitChanged()
{
    Q_EMIT m_services.guiUpdates.clipManagerReload();
    Q_EMIT m_services.guiUpdates.browserClipsChanged();
}
