/*
 * Keeps an open window in step with clips added, deleted or moved elsewhere, with reloads and with
 * dictation. listenTo() routes each signal to its handler, which changes the model and then brings
 * the selection in the state up to date. The state holds copies of the set and the clip, so after
 * a model change they are fetched again, the set by name and the clip mostly by creation date.
 * Dictation works on the edited text instead and saves it through m_actions when it stops.
 */
#include "clipmanager/content/ClipManagerRefresh.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "store/controller/ClipReader.h"

#include <QRegularExpression>

#include <QDebug>

namespace {

// The id as a whole number: an optional sign and decimal digits only.
std::optional<qint64> idNumber(const QString& id)
{
    // toLongLong() alone would also accept surrounding spaces.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(id).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // Digits alone are not enough: a number beyond 64 bits also gives none. "12" gives 12, "+3"
    // gives 3 and "3a" none.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

// All three are held by reference and must outlive this object.
ClipManagerRefresh::ClipManagerRefresh(ClipManagerState& state, const ClipManagerServices& services,
                                       ClipManagerActions& actions)
    : m_state(state), m_services(services), m_actions(actions)
{}

// Qt drops these connections when the context is destroyed. The lambdas use this object, so the
// context must not outlive it.
void ClipManagerRefresh::listenTo(GuiUpdateRequests& requests, QObject* context)
{
    QObject::connect(
        &requests, &GuiUpdateRequests::clipAdded, context,
        [this](const QString& setName, const Clip& clip) { insertNewClip(setName, clip); });
    QObject::connect(&requests, &GuiUpdateRequests::clipDeleted, context,
                     [this](const QString& setName, const Clip& clip) {
                         removeClip(setName, clip.hashKey.value_or(0));
                     });
    QObject::connect(&requests, &GuiUpdateRequests::clipMoved, context,
                     [this](const QString& from, const QString& to, const QDateTime& clipCreated) {
                         applyClipMove(from, to, clipCreated);
                     });
    QObject::connect(&requests, &GuiUpdateRequests::clipManagerReload, context,
                     [this] { reload(Selection::same); });
    QObject::connect(&requests, &GuiUpdateRequests::clipSortOrderChanged, context,
                     [this] { reload(Selection::same); });
    // A clip just created in the list is to be selected, so this reload goes to the first clip
    // instead of keeping the selection.
    QObject::connect(&requests, &GuiUpdateRequests::clipCreatedInClipList, context,
                     [this] { reload(Selection::firstClip); });
    QObject::connect(&requests, &GuiUpdateRequests::dictationStarted, context,
                     [this] { dictationStarted(); });
    QObject::connect(&requests, &GuiUpdateRequests::dictationHeard, context,
                     [this](const QString& transcript) { dictationHeard(transcript); });
    QObject::connect(&requests, &GuiUpdateRequests::dictationStopped, context,
                     [this] { dictationStopped(); });
}

void ClipManagerRefresh::insertNewClip(const QString& setName, const Clip& stored)
{
    if (!stored.hasDataDictionary())
        return;
    ClipManagerModel& container = m_state.container();
    const int index = container.indexOfName(setName);
    if (index < 0)
        return;
    if (!container.at(index).loaded) {
        // Read from the store when it is first shown.
        container.recountClips(index);
        return;
    }
    // The record is made before the model is touched, so a clip that can't be turned into one
    // leaves the list unchanged.
    const std::optional<ManagerClip> record = container.makeRecord(stored, setName, 0);
    if (!record)
        return;
    container.insertClip(index, 0, *record);

    // The selection, found again in the changed list.
    if (m_state.selectedClipSet()) {
        // The set on show need not be the one that received the clip, so it is looked up by its
        // own name.
        const int selected = container.indexOfName(m_state.selectedClipSet()->clipSetName);
        std::optional<ManagerClip> clip;
        if (selected >= 0) {
            m_state.setSelectedClipSet(container.at(selected));
            // The creation date identifies the clip, because its id is a place in the list and
            // shifts with the insertion.
            const QDateTime date =
                m_state.selectedClip() ? m_state.selectedClip()->creationDate : QDateTime();
            for (const ManagerClip& candidate : container.at(selected).clipList) {
                if (candidate.creationDate == date) {
                    clip = candidate;
                    break;
                }
            }
        } else {
            m_state.setSelectedClipSet(std::nullopt);
        }
        // Without a match the selection becomes empty. The edited text is not touched in this
        // method, so typing goes on undisturbed when a clip arrives.
        m_state.setSelectedClip(clip);
    } else {
        m_state.setSelectedClip(std::nullopt);
    }
    // The clips below the new one moved down a place.
    m_state.setClipId(m_state.selectedClip() ? m_state.selectedClip()->id : QStringLiteral("0"));
    m_state.setPreviousId(m_state.clipId());
    m_state.notify();
}

void ClipManagerRefresh::applyClipMove(const QString& fromClipSet, const QString& toClipSet,
                                       const QDateTime& clipCreated)
{
    ClipManagerModel& container = m_state.container();
    // Both sets are looked up before anything changes, so an unknown name leaves the clip where it
    // is.
    const int from = container.indexOfName(fromClipSet);
    if (from < 0) {
        qWarning().noquote() << QStringLiteral("source clipset not found");
        return;
    }
    const int to = container.indexOfName(toClipSet);
    if (to < 0) {
        qWarning().noquote() << QStringLiteral("destination clipset not found");
        return;
    }
    const QList<ManagerClip>& source = container.at(from).clipList;
    int position = -1;
    for (int i = 0; i < source.size(); ++i) {
        if (source[i].creationDate == clipCreated) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    // Copied before the removal, because "source" refers to the model's own list.
    const ManagerClip moved = source[position];
    container.removeClip(from, position);
    // Closes the gap the clip left in the numbering.
    container.renumber(from);
    if (container.at(to).loaded)
        container.appendClip(to, moved);
    else
        container.ensureLoaded(to); // the store holds the clip there already
    // The window follows the clip and shows the set it was moved to.
    m_state.setSelectedClipSet(container.at(to));
    m_state.setSelectedSetName(container.at(to).clipSetName);
    m_state.notify();
}

void ClipManagerRefresh::removeClip(const QString& setName, qint64 hashKey)
{
    ClipManagerModel& container = m_state.container();
    const int index = container.indexOfName(setName);
    if (index < 0)
        return;
    if (!container.at(index).loaded) {
        // A set not yet loaded has no clip list to search, so only its count is brought up to
        // date.
        container.recountClips(index);
        return;
    }
    const QList<ManagerClip>& clips = container.at(index).clipList;
    int position = -1;
    for (int i = 0; i < clips.size(); ++i) {
        if (clips[i].hashKey == hashKey) {
            position = i;
            break;
        }
    }
    if (position < 0) {
        qWarning().noquote() << QStringLiteral("clip not found");
        return;
    }
    // Read before the removal, as "clips" refers to the list that is about to shrink.
    const qint64 removedId = clips[position].storeId;
    container.removeClip(index, position);

    const ManagerClipSet& set = container.at(index);
    m_state.setSelectedClipSet(set);
    m_state.setSelectedSetName(set.clipSetName);
    // The clip above takes over: removing position 3 selects position 2. Removing the first
    // selects the new first, and an emptied set shows the sample clip.
    if (position > 0)
        m_state.setSelectedClip(set.clipList.at(position - 1));
    else if (!set.clipList.isEmpty())
        m_state.setSelectedClip(set.clipList.first());
    else
        m_state.setSelectedClip(ManagerClip::sampleClip());
    // An edit of the deleted clip has nowhere to go.
    if (m_state.editedClip() && m_state.editedClip()->storeId == removedId)
        m_state.setEditedTextChanged(false);
    // Must come after the changed mark is cleared. refreshDetail() saves a changed text when the
    // selection has moved to another clip, and would otherwise try to write to the deleted one.
    followSelection();
    m_state.notify();
}

void ClipManagerRefresh::followSelection()
{
    // When the editor already holds the selected clip, its text and fields are left as they are.
    if (ClipRef::of(m_state.selectedClip()) == m_state.editedClip())
        return;
    m_actions.refreshDetail();
}

// Loads the sets again and restores the selection as closely as it can. The clip is looked for by
// creation date, then by the place above its old one, and finally the first clip is taken;
// Selection::firstClip goes straight to the first.
void ClipManagerRefresh::reload(Selection selection)
{
    ClipManagerModel& container = m_state.container();
    container.loadClipSets();
    if (container.count() == 0) {
        m_state.notify();
        return;
    }
    // With nothing selected there is nothing to restore, so the first set and its first clip are
    // chosen.
    if (!m_state.selectedClipSet()) {
        container.ensureLoaded(0);
        m_state.setSelectedClipSet(container.at(0));
        m_state.setSelectedSetName(container.at(0).clipSetName);
        if (container.at(0).clipList.isEmpty()) {
            m_state.notify();
            return;
        }
        m_state.setSelectedClip(container.at(0).clipList.first());
        m_actions.refreshDetail();
        m_state.notify();
        return;
    }
    const int index = container.indexOfName(m_state.selectedClipSet()->clipSetName);
    // A set that was renamed or deleted can't be found by its old name. The set selection is
    // cleared and no other set is chosen.
    if (index < 0) {
        m_state.setSelectedClipSet(std::nullopt);
        m_state.setSelectedSetName(std::nullopt);
        m_state.notify();
        return;
    }
    container.ensureLoaded(index);
    const ManagerClipSet set = container.at(index);
    m_state.setSelectedClipSet(set);
    m_state.setSelectedSetName(set.clipSetName);
    if (set.clipList.isEmpty()) {
        m_state.setSelectedClip(std::nullopt);
        // An empty set has no clip for the editor, so the text and the record of its clip are both
        // reset, leaving no edit behind to be saved.
        m_state.setEditedText(EditedText{});
        m_state.setEditedClip(std::nullopt);
        m_state.notify();
        return;
    }
    qsizetype k = -1;
    if (selection == Selection::firstClip)
        k = 0;
    if (k < 0) {
        const QDateTime date =
            m_state.selectedClip() ? m_state.selectedClip()->creationDate : QDateTime();
        for (qsizetype i = 0; i < set.clipList.size(); ++i) {
            if (set.clipList[i].creationDate == date) {
                k = i;
                break;
            }
        }
    }
    // The selected clip is no longer in the list. With the old id "4" the clip numbered "3" is
    // looked for, and if there is none, k stays 0. An id that is not a positive number skips the
    // search.
    if (k < 0 && m_state.selectedClip()) {
        const std::optional<qint64> n = idNumber(m_state.selectedClip()->id);
        if (n && *n > 0) {
            const QString above = QString::number(*n - 1);
            k = 0;
            for (qsizetype i = 0; i < set.clipList.size(); ++i) {
                if (set.clipList[i].id == above) {
                    k = i;
                    break;
                }
            }
        }
    }
    if (k < 0)
        k = 0;
    // The list is not empty here and k is 0 or a found index, so the access is in range.
    m_state.setSelectedClip(set.clipList.at(k));
    m_actions.refreshDetail();
    m_state.notify();
}

void ClipManagerRefresh::dictationStarted()
{
    m_state.setKeepsEditorFocus(true);
    // What was typed before dictation started stays in front of it.
    m_state.requestEditFlush();
    // The clip and its text are kept as the base for the transcripts, so the flush has to come
    // first.
    m_state.startDictation(m_state.editedClip(), m_state.editedText().text);
    m_state.notify();
}

// Each transcript is appended to the text from before dictation, not to what is shown now, so a
// longer version replaces the shorter one. With "Buy" as the base, " milk" and then " milk and
// eggs" end as "Buy milk and eggs". The text is marked as changed so that it gets saved.
void ClipManagerRefresh::dictationHeard(const QString& transcript)
{
    // Only into the clip the dictation started on; a clip shown in part
    // stays shown in part (and is never written back).
    if (m_state.isDictating() && m_state.dictationClip() == m_state.editedClip())
        m_state.setEditedText(EditedText{m_state.textBeforeDictation().appendingPlain(transcript),
                                         true, m_state.editedText().part});
    m_state.notify();
}

void ClipManagerRefresh::dictationStopped()
{
    m_state.setKeepsEditorFocus(false);
    // Worked out before stopDictation() ends the state it depends on.
    const bool sameClip = m_state.isDictating() && m_state.dictationClip() == m_state.editedClip();
    m_state.stopDictation();
    // If the editor has moved to another clip, its text is not the dictated one and is not saved
    // here.
    if (sameClip)
        m_actions.saveEditedText();
    m_state.notify();
}
