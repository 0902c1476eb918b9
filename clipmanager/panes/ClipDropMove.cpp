/*
 * Carries a clip from the selected set to another one, from the mark put on the drag to the signal
 * sent after the move. The payload written when the drag starts is parsed again for both the hover
 * check and the drop, and each time the clip must still be among the selected set's loaded
 * records. The move itself changes the store first, reads the clip back to learn the outcome, and
 * only then refreshes the window's list and selection.
 */
#include "clipmanager/panes/ClipDropMove.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"
#include "store/model/ClipOrdering.h"

#include <QDebug>
#include <QMimeData>

ClipDropMove::ClipDropMove(ClipManagerState& state, const ClipManagerServices& services,
                           ClipManagerActions& actions)
    : m_state(state), m_services(services), m_actions(actions)
{}

void ClipDropMove::markDrag(QMimeData& data, qint64 storeId) const
{
    // The payload is the window key, one space and the decimal id; a UUID contains no space, so
    // splitting on it gives exactly two parts.
    data.setData(QString::fromLatin1(kMimeType), m_windowKey + ' ' + QByteArray::number(storeId));
}

std::optional<qint64> ClipDropMove::draggedClip(const QMimeData* data) const
{
    if (!data)
        return std::nullopt;
    const QByteArray payload = data->data(QString::fromLatin1(kMimeType));
    const QList<QByteArray> parts = payload.split(' ');
    // Data without the private type yields an empty payload, which splits into a single part and
    // is refused here.
    if (parts.size() != 2 || parts[0] != m_windowKey)
        return std::nullopt;
    bool ok = false;
    const qint64 id = parts[1].toLongLong(&ok);
    // Stored ids are positive; 0 marks a record with no stored clip.
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

// Looks only through the records loaded so far, and gives -1 when no set is selected or the clip
// is not among them.
int ClipDropMove::sourcePosition(qint64 storeId) const
{
    const int source = m_state.selectedSetIndex();
    if (source < 0)
        return -1;
    const QList<ManagerClip>& clips = m_state.container().at(source).clipList;
    for (int i = 0; i < clips.size(); ++i)
        if (clips[i].storeId == storeId)
            return i;
    return -1;
}

bool ClipDropMove::canDrop(const QMimeData* data, int targetIndex) const
{
    const std::optional<qint64> id = draggedClip(data);
    const int source = m_state.selectedSetIndex();
    if (!id || source < 0 || targetIndex < 0 || targetIndex >= m_state.container().count())
        return false;
    // Never onto its own set.
    return targetIndex != source && sourcePosition(*id) >= 0;
}

bool ClipDropMove::drop(const QMimeData* data, int targetIndex)
{
    if (!canDrop(data, targetIndex))
        return false;
    return moveClip(*draggedClip(data), targetIndex);
}

bool ClipDropMove::moveClip(qint64 storeId, int targetIndex)
{
    ClipManagerModel& container = m_state.container();
    // The checks of canDrop() are repeated because this method can also be called directly,
    // without drag data.
    const int source = m_state.selectedSetIndex();
    if (source < 0 || targetIndex < 0 || targetIndex >= container.count() ||
        targetIndex == source || sourcePosition(storeId) < 0)
        return false;
    // Copies, not references: the store calls below cause the list to be reloaded, and these
    // values are still needed afterwards.
    const ManagerClipSet from = container.at(source);
    const ManagerClipSet to = container.at(targetIndex);
    const ManagerClip moved = from.clipList.at(sourcePosition(storeId));
    ClipReader& clips = m_services.clips;
    ClipWriter& store = m_services.store;

    // A full target makes room: its oldest stored clip goes.
    const qint64 limit = m_services.settings.integerForKey(DefaultsKey::ClipsLimit);
    if (limit > 0 && clips.clipsCount(to.stored) >= limit) {
        const std::vector<Clip> oldest = clips.fetchClips(to.stored, ClipOrder::oldestFirst, 1);
        if (!oldest.empty())
            store.deleteClip(oldest.front().id(), false);
    }

    store.moveClip(storeId, to.clipSetName);
    // The stored row decides the outcome: the clip must still exist and name the target set.
    const std::optional<Clip> after = clips.clip(storeId);
    const bool moved_ = after && after->clipSetName() == to.clipSetName;

    // The store's announcement has reloaded the list; the source set stays
    // selected.
    container.loadClipSets();
    // The date finds the source set again, since a set's id is new each time the list is built. If
    // the set is gone, the selection is cleared.
    const int again = container.indexOfCreatedDate(from.createdDate);
    m_actions.changeSelectedClipSet(again >= 0 ? std::optional<ManagerClipSet>(container.at(again))
                                               : std::nullopt);
    if (!moved_) {
        qWarning().noquote() << QStringLiteral("The clip could not be moved to the clip set ") +
                                    to.clipSetName;
        Q_EMIT m_state.alertRequested(
            QStringLiteral("The Clip could not be moved to \"%1\".").arg(to.clipSetName));
        return false;
    }
    Q_EMIT m_services.guiUpdates.clipMoved(
        from.clipSetName, to.clipSetName,
        moved.creationDate.isValid() ? moved.creationDate : QDateTime::currentDateTime());
    return true;
}
