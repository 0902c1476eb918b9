/*
 * Carries out the clip list's commands on the selected set: adding a text clip, deleting the
 * selected clip, selecting by position and reading the sort order. Creating and deleting write to
 * the store, whose announcement reloads the window's list, so what is needed later is copied out
 * beforehand and the set is looked up again by its creation date. Refusals to create are shown
 * through the state's alert signal, while a deletion returns a description for the caller to
 * speak.
 */
#include "clipmanager/panes/ClipListCommands.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/AttributedText.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"
#include "store/model/ClipOrdering.h"

#include <QDebug>

namespace {

// How much of a clip's title a screen reader hears.
constexpr int kSpokenTitleLength = 100;

// A clip as its row names it, on one line; a clip without a title by its
// kind.
QString spokenTitle(const ManagerClip& clip)
{
    // The title is cut before it is joined to one line, so a very long text is not processed
    // whole. A title of nothing but spaces trims to empty and falls through to the kind.
    const QString title =
        singleLine(clip.clipTitle.value_or(QString()).left(kSpokenTitleLength)).trimmed();
    if (!title.isEmpty())
        return title;
    return clip.category.value_or(QStringLiteral("untitled clip"));
}

} // namespace

ClipListCommands::ClipListCommands(ClipManagerState& state, const ClipManagerServices& services,
                                   ClipManagerActions& actions)
    : m_state(state), m_services(services), m_actions(actions)
{}

void ClipListCommands::showAlert(const QString& message) const
{
    Q_EMIT m_state.alertRequested(message);
}

// The checks run from the widest problem to the narrowest (no sets at all, no text, no set
// selected), so the user is told of one at a time and nothing is stored before all have passed.
bool ClipListCommands::createClip(const QString& title)
{
    ClipManagerModel& container = m_state.container();
    if (container.count() == 0) {
        showAlert(QStringLiteral(
            "Cannot create a new Clip without any Clip Set. First Create a new Clip Set."));
        return false;
    }
    if (title.isEmpty()) {
        showAlert(QStringLiteral("Cannot create a new Clip without any text."));
        return false;
    }
    const int index = m_state.selectedSetIndex();
    if (index < 0) {
        showAlert(QStringLiteral("Choose a Clip Set for the new Clip first."));
        return false;
    }
    const ManagerClipSet& set = container.at(index);
    // Copied because deleting a clip below can reload the list, after which the reference to the
    // set must not be used.
    const QString setName = set.clipSetName;
    ClipReader& clips = m_services.clips;
    ClipWriter& store = m_services.store;
    const qint64 limit = m_services.settings.integerForKey(DefaultsKey::ClipsLimit);
    // A limit of 0 or less means no limit. With a limit of 50 and 50 clips stored, one is deleted
    // and the new clip brings the count back to 50.
    if (limit > 0 && clips.clipsCount(set.stored) >= limit) {
        // The set's oldest stored clip makes room, whatever is loaded.
        const std::vector<Clip> oldest = clips.fetchClips(set.stored, ClipOrder::oldestFirst, 1);
        if (!oldest.empty())
            store.deleteClip(oldest.front().id(), false);
    }
    ClipDictionary dictionary;
    // Both forms are built from the same title: RTF with plain formatting, and the bare text as
    // UTF-8.
    dictionary.insert(QString(ClipboardType::RTF), AttributedText::plain(title).toRtf());
    dictionary.insert(QString(ClipboardType::String), title.toUtf8());
    store.addNewClip(setName, dictionary, title);
    Q_EMIT m_services.guiUpdates.clipCreatedInClipList();
    return true;
}

std::optional<ClipDeletion> ClipListCommands::deleteClip()
{
    const int index = m_state.selectedSetIndex();
    // A storeId of 0 belongs to a record without a stored clip, such as the sample clip, so there
    // is nothing to delete.
    if (index < 0 || !m_state.selectedClip() || m_state.selectedClip()->storeId == 0)
        return std::nullopt;
    ClipManagerModel& container = m_state.container();
    const ManagerClipSet& set = container.at(index);
    const qint64 clipId = m_state.selectedClip()->storeId;
    // The position is taken before the delete, since it decides which clip is selected next.
    int position = -1;
    for (int i = 0; i < set.clipList.size(); ++i) {
        if (set.clipList[i].storeId == clipId) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return std::nullopt;
    // The spoken texts are copied now, while the record and its set are still in the list.
    ClipDeletion deletion{spokenTitle(set.clipList[position]), set.clipSetName, std::nullopt};
    const QDateTime setDate = set.createdDate;
    m_services.store.deleteClip(clipId, true);
    // A clip that can still be read was not deleted; the selection is then left as it is.
    if (m_services.clips.clip(clipId)) {
        qWarning().noquote() << QStringLiteral("The clip could not be deleted");
        return std::nullopt;
    }
    // The store's announcement reloaded the list; find the set again.
    const int setIndex = container.indexOfCreatedDate(setDate);
    if (setIndex < 0)
        return deletion;
    const ManagerClipSet& now = container.at(setIndex);
    std::optional<ManagerClip> next;
    // Position 3 picks index 2, the clip above. Position 0 gives -1, which is raised to 0, the
    // clip that was below. The upper bound covers a reloaded list that holds fewer records than
    // before.
    if (!now.clipList.isEmpty())
        next = now.clipList.at(qBound(0, position - 1, int(now.clipList.size()) - 1));
    // A set that no longer counts as the selected one is selected through the actions; otherwise
    // only the state's copy is replaced with the reloaded set.
    if (!m_state.isSelectedClipSet(now))
        m_actions.changeSelectedClipSet(now);
    else
        m_state.setSelectedClipSet(now);
    m_actions.changeSelectedClip(next ? next
                                      : std::optional<ManagerClip>(ManagerClip::sampleClip()));
    if (next)
        deletion.chosenTitle = spokenTitle(*next);
    return deletion;
}

void ClipListCommands::selectClip(const QString& object)
{
    bool ok = false;
    const int place = object.toInt(&ok);
    if (!ok)
        return;
    const int index = m_state.selectedSetIndex();
    // Without a selected set the clip selection is cleared, but only once the object has proved to
    // be a number.
    if (!m_state.selectedClipSet()) {
        m_actions.changeSelectedClip(std::nullopt);
        return;
    }
    if (index < 0)
        return;
    const QList<ManagerClip>& clips = m_state.container().at(index).clipList;
    if (place < 0 || place >= clips.size())
        return;
    m_actions.changeSelectedClip(clips.at(place));
}

QString ClipListCommands::currentSortOrder(Settings& settings)
{
    const QString key(DefaultsKey::SortMenu);
    // Tests for the key, not for an empty value, so an order already saved is never overwritten.
    if (!settings.contains(key)) {
        settings.setString(key, QString(SortMenuValue::SortAlphabetically));
        settings.synchronize();
    }
    return settings.stringForKey(key);
}

Settings& ClipListCommands::settings() const
{
    return m_services.settings;
}
