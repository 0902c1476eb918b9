/*
 * Keeps a window's clip sets and the clips shown from them, read from the store page by page.
 * Loading lists the sets with their counts only; ensureLoaded then reads a set's stored clips into
 * allClips and turns the first page into records, and later pages continue from nextClip into
 * clipList. Row changes are made between a paired "about to" and "done" signal, which item models
 * on top rely on. Thumbnails are scaled in the background and find their record again by uid,
 * since rows may have moved meanwhile.
 */
#include "clipmanager/model/ClipManagerModel.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/model/ClipOrders.h"
#include "clipmanager/model/StoredClipData.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipSetPalette.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/model/ClipOrdering.h"

#include <QPointer>

ClipManagerModel::ClipManagerModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    connect(&m_services.guiUpdates, &GuiUpdateRequests::clipLimitChanged, this,
            &ClipManagerModel::maxClipsChanged);
    connect(&m_services.guiUpdates, &GuiUpdateRequests::thumbnailsMade, this,
            &ClipManagerModel::thumbnailsMade);
    loadClipSets();
}

ClipManagerModel::~ClipManagerModel()
{
    // Cut before the list goes, so an update request arriving during destruction cannot reach a
    // half-destroyed model.
    disconnect(&m_services.guiUpdates, nullptr, this, nullptr);
    m_list.clear();
}

int ClipManagerModel::indexOfCreatedDate(const QDateTime& createdDate) const
{
    for (int i = 0; i < count(); ++i)
        if (m_list[i].createdDate == createdDate)
            return i;
    return -1;
}

// Identities are made anew by loadClipSets, so one remembered from before a reload finds nothing
// here. Delayed work uses that to notice its set is gone.
int ClipManagerModel::indexOfIdentity(const QUuid& id) const
{
    for (int i = 0; i < count(); ++i)
        if (m_list[i].id == id)
            return i;
    return -1;
}

int ClipManagerModel::indexOfName(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (m_list[i].clipSetName == name)
            return i;
    return -1;
}

ManagerClip::BuildRules ClipManagerModel::buildRules(bool withOrderAndViewerLink) const
{
    ManagerClip::BuildRules rules;
    rules.showPasswordClip = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    rules.isWebBrowser = m_services.isWebBrowser;
    rules.applicationName = m_services.applicationName;
    rules.withOrderAndViewerLink = withOrderAndViewerLink;
    // The closure keeps a plain pointer to the store, so the store must outlive the rules and
    // whatever keeps a copy of the closure. Only the clip's id goes along, not its data.
    ClipReader* store = &m_services.store;
    rules.storedData = [store](const Clip& clip) {
        return std::make_shared<StoredClipData>(*store, clip.id());
    };
    return rules;
}

std::optional<ManagerClip> ClipManagerModel::makeRecord(const Clip& clip,
                                                        const QString& clipSetName, int loadedCount,
                                                        bool withOrderAndViewerLink) const
{
    return ManagerClip::fromClip(clip, clipSetName, loadedCount,
                                 buildRules(withOrderAndViewerLink));
}

void ClipManagerModel::clear()
{
    Q_EMIT aboutToReset();
    m_list.clear();
    Q_EMIT reset();
}

void ClipManagerModel::loadClipSets()
{
    Q_EMIT aboutToReset();
    m_list.clear();
    std::vector<ClipSet> stored = m_services.store.fetchAllClipSets();
    // Sorted before the loop, because the colours are handed out in this order.
    sortClipSetsFixedFirst(stored);
    int palette = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ClipSet& set : stored) {
        ManagerClipSet entry;
        entry.id = QUuid::createUuid();
        entry.createdDate = set.createdDate.isValid() ? set.createdDate : now;
        entry.clipSetName = set.name.isNull() ? QString(QLatin1String("")) : set.name;
        // History takes no palette step: for History and two more sets the colours are white,
        // palette 0 and palette 1.
        if (set.name == ClipSetName::History)
            entry.bgColor = QColor(Qt::white);
        else
            entry.bgColor = ClipSetPalette::colour(palette++);
        entry.stored = set;
        // Asked of the store, since the set's clips are not read until ensureLoaded.
        entry.storedClipCount = m_services.store.clipsCount(set);
        m_list.append(entry);
    }
    // The reset ends before the first page is loaded: ensureLoaded announces row insertions, which
    // an item model must not receive in the middle of a reset.
    Q_EMIT reset();
    // The first set is the one a window shows first.
    ensureLoaded(0);
}

// Fills one page from cursor on and leaves cursor after the last clip read, counting those that
// gave no record. With a page size of 3 and the second of five clips refused, four clips are read,
// the page holds three records and cursor ends at 4.
QList<ManagerClip> ClipManagerModel::convertPage(const ManagerClipSet& clipSet, qsizetype& cursor,
                                                 qint64 firstId) const
{
    const ManagerClip::BuildRules rules = buildRules(true);
    QList<ManagerClip> page;
    page.reserve(clipSet.pageSize);
    while (cursor < clipSet.allClips.size() && page.size() < clipSet.pageSize) {
        // A copy: reading its data keeps the data in the clip read, and the
        // set's list of stored clips is to stay small.
        const Clip stored = clipSet.allClips[cursor++];
        // Numbered by the records kept so far, so a refused clip leaves no gap in the ids.
        if (std::optional<ManagerClip> record = ManagerClip::fromClip(
                stored, clipSet.clipSetName, int(firstId + page.size()), rules))
            page.append(std::move(*record));
    }
    const QString sortMenu = m_services.settings.stringForKey(DefaultsKey::SortMenu);
    // Orders this page alone; from one page to the next the clips still follow allClips, newest
    // first.
    sortClips(page, clipListOrder(sortMenu, clipSet.clipSetName), firstId);
    return page;
}

bool ClipManagerModel::ensureLoaded(int index)
{
    if (index < 0 || index >= count())
        return false;
    // A set once loaded is not read again here, even if it turned out empty.
    if (m_list[index].loaded)
        return true;
    ManagerClipSet& entry = m_list[index];
    const std::vector<Clip> clips = m_services.store.cliplist(entry.stored, ClipOrder::newestFirst);
    entry.allClips = QList<Clip>(clips.cbegin(), clips.cend());
    entry.storedClipCount = int(entry.allClips.size());
    entry.nextClip = 0;
    // Marked before the signals below, so a slot that asks for this set again does not start a
    // second read.
    entry.loaded = true;
    // The set's own nextClip serves as the cursor, so it already stands after this page when the
    // signals go out.
    const QList<ManagerClip> page = convertPage(entry, entry.nextClip, 0);
    if (!page.isEmpty()) {
        Q_EMIT clipsAboutToBeInserted(index, 0, int(page.size()) - 1);
        // Reached through the index again, as a slot on the signal before may have made the list
        // move its elements and left entry dangling.
        m_list[index].clipList = page;
        Q_EMIT clipsInserted(index, 0, int(page.size()) - 1);
    }
    Q_EMIT clipSetChanged(index);
    requestThumbnails(page);
    return true;
}

// Converts the next page now but adds it in a later turn of the main thread. The completion runs
// once on each path: at once for an unknown set or when nothing is left, otherwise from the posted
// call, even if the model has been destroyed by then.
void ClipManagerModel::loadMoreClips(const ManagerClipSet& clipSet,
                                     std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    const int index = indexOfCreatedDate(clipSet.createdDate);
    if (index < 0) {
        finish();
        return;
    }
    if (!m_list[index].loaded) {
        // For a set not read yet, its first page is the "more" that was asked for, so no second
        // page follows.
        ensureLoaded(index);
        Dispatch::mainAsync(finish);
        return;
    }
    const ManagerClipSet& entry = m_list[index];
    const qsizetype start = entry.nextClip;
    if (start >= entry.allClips.size()) {
        finish();
        return;
    }
    const qint64 firstId = nextId(entry);
    qsizetype cursor = start;
    const QList<ManagerClip> page = convertPage(entry, cursor, firstId);
    const QUuid identity = entry.id;
    QPointer<ClipManagerModel> self(this);
    // The start position tells whether the page is still wanted. If two requests are both made at
    // start 50 and the first moves nextClip to 100, the second finds 100 instead of 50 and its
    // page is dropped.
    Dispatch::mainAsync([self, identity, start, cursor, page, finish] {
        if (self) {
            const int at = self->indexOfIdentity(identity);
            // Stored only into the set it was made for, and only once.
            if (at >= 0 && self->m_list[at].nextClip == start) {
                ManagerClipSet& target = self->m_list[at];
                target.nextClip = cursor;
                target.currentPage += 1;
                if (!page.isEmpty()) {
                    // Numbered after the list as it is now (a capture may
                    // have come on top meanwhile).
                    QList<ManagerClip> numbered = page;
                    renumberClips(numbered, 0, self->nextId(target));
                    const int first = int(target.clipList.size());
                    const int last = first + int(page.size()) - 1;
                    Q_EMIT self->clipsAboutToBeInserted(at, first, last);
                    self->m_list[at].clipList.append(numbered);
                    Q_EMIT self->clipsInserted(at, first, last);
                }
                Q_EMIT self->clipSetChanged(at);
                // The page with its old ids will do, as thumbnails are matched by uid.
                self->requestThumbnails(page);
            }
        }
        finish();
    });
}

qint64 ClipManagerModel::nextId(const ManagerClipSet& clipSet) const
{
    // Ids go on after the last one given, also when deletions left gaps.
    qint64 firstId = clipSet.clipList.size();
    // With ids 0 to 4 and the second clip deleted, the size is 4 but the last id is also 4, so the
    // next is 5. The size alone would give 4 twice. It serves only when the last id is no number
    // or is smaller.
    if (!clipSet.clipList.isEmpty()) {
        bool ok = false;
        const qint64 last = clipSet.clipList.last().id.toLongLong(&ok);
        if (ok && last + 1 > firstId)
            firstId = last + 1;
    }
    return firstId;
}

// Returns true when stored clips were read, even if none of them gave a record, so the loops below
// carry on past such a page. The index must be valid, and the page size above 0, or the position
// would stand still and those loops would not end.
bool ClipManagerModel::appendNextPage(int index)
{
    ManagerClipSet& entry = m_list[index];
    if (!entry.loaded || entry.nextClip >= entry.allClips.size())
        return false;
    qsizetype cursor = entry.nextClip;
    const QList<ManagerClip> page = convertPage(entry, cursor, nextId(entry));
    m_list[index].nextClip = cursor;
    m_list[index].currentPage += 1;
    if (!page.isEmpty()) {
        const int first = int(m_list[index].clipList.size());
        const int last = first + int(page.size()) - 1;
        Q_EMIT clipsAboutToBeInserted(index, first, last);
        m_list[index].clipList.append(page);
        Q_EMIT clipsInserted(index, first, last);
    }
    Q_EMIT clipSetChanged(index);
    requestThumbnails(page);
    return true;
}

// Loads only as many pages as the search needs and leaves them loaded. Each round looks at the new
// rows alone: after 50 rows without a match, the next round begins at row 50.
int ClipManagerModel::loadUntilFound(int index, const QDateTime& creationDate)
{
    if (!ensureLoaded(index))
        return -1;
    qsizetype from = 0;
    do {
        const QList<ManagerClip>& clips = m_list[index].clipList;
        for (qsizetype i = from; i < clips.size(); ++i)
            if (clips[i].creationDate == creationDate)
                return int(i);
        from = clips.size();
    } while (appendNextPage(index));
    return -1;
}

bool ClipManagerModel::loadAllClips(int index)
{
    if (!ensureLoaded(index))
        return false;
    // The work is done in the condition, which turns false when the stored clips run out.
    while (appendNextPage(index)) {
    }
    return true;
}

// Announced as a removal and an insertion rather than a reset, so models showing other sets are
// not disturbed. An empty side is skipped, because its range would be 0 to -1. The caller has
// checked the index.
void ClipManagerModel::replaceClipList(int index, const QList<ManagerClip>& clips)
{
    const qsizetype old = m_list[index].clipList.size();
    if (old > 0) {
        Q_EMIT clipsAboutToBeRemoved(index, 0, int(old) - 1);
        m_list[index].clipList.clear();
        Q_EMIT clipsRemoved(index, 0, int(old) - 1);
    }
    if (!clips.isEmpty()) {
        Q_EMIT clipsAboutToBeInserted(index, 0, int(clips.size()) - 1);
        m_list[index].clipList = clips;
        Q_EMIT clipsInserted(index, 0, int(clips.size()) - 1);
    }
}

void ClipManagerModel::replaceClipSet(int index, const ManagerClipSet& clipSet)
{
    if (index < 0 || index >= count())
        return;
    const bool clipsDiffer = m_list[index].clipList != clipSet.clipList;
    const QList<ManagerClip> clips = clipSet.clipList;
    ManagerClipSet fields = clipSet;
    // The old rows stay in place while the other fields are replaced; otherwise the row count
    // would change before the removal and insertion are announced.
    fields.clipList = m_list[index].clipList;
    m_list[index] = fields;
    if (clipsDiffer)
        replaceClipList(index, clips);
    Q_EMIT clipSetChanged(index);
}

void ClipManagerModel::setEditable(int index, bool editable)
{
    if (index < 0 || index >= count() || m_list[index].isEditable == editable)
        return;
    m_list[index].isEditable = editable;
    Q_EMIT clipSetChanged(index);
}

void ClipManagerModel::insertClip(int setIndex, int position, const ManagerClip& clip)
{
    if (setIndex < 0 || setIndex >= count())
        return;
    ManagerClipSet& entry = m_list[setIndex];
    // In a list of five, position 99 becomes 5 (the end) and -1 becomes 0.
    position = std::clamp(position, 0, int(entry.clipList.size()));
    Q_EMIT clipsAboutToBeInserted(setIndex, position, position);
    m_list[setIndex].clipList.insert(position, clip);
    Q_EMIT clipsInserted(setIndex, position, position);
    // The rows after the new one have shifted, so the ids are given again. This waits until the
    // insertion is finished, as it announces a change of its own over all the set's rows.
    renumber(setIndex);
    readClipCount(setIndex);
    Q_EMIT clipSetChanged(setIndex);
    requestThumbnails({clip});
}

void ClipManagerModel::appendClip(int setIndex, const ManagerClip& clip)
{
    if (setIndex < 0 || setIndex >= count())
        return;
    const int position = int(m_list[setIndex].clipList.size());
    ManagerClip appended = clip;
    appended.id = QString::number(position);
    Q_EMIT clipsAboutToBeInserted(setIndex, position, position);
    m_list[setIndex].clipList.append(appended);
    Q_EMIT clipsInserted(setIndex, position, position);
    readClipCount(setIndex);
    Q_EMIT clipSetChanged(setIndex);
    // A clip that brings its thumbnail along needs no background scaling.
    if (appended.thumbImage.isNull())
        requestThumbnails({appended});
}

void ClipManagerModel::removeClip(int setIndex, int position)
{
    if (setIndex < 0 || setIndex >= count() || position < 0 ||
        position >= m_list[setIndex].clipList.size())
        return;
    Q_EMIT clipsAboutToBeRemoved(setIndex, position, position);
    m_list[setIndex].clipList.removeAt(position);
    Q_EMIT clipsRemoved(setIndex, position, position);
    // The clip leaves only this list; the store is not touched here, so the count follows whatever
    // the store holds now. The remaining ids keep their gap, which nextId allows for.
    readClipCount(setIndex);
    Q_EMIT clipSetChanged(setIndex);
}

void ClipManagerModel::renumber(int setIndex)
{
    // An empty list is left out, since it has no last row to announce.
    if (setIndex < 0 || setIndex >= count() || m_list[setIndex].clipList.isEmpty())
        return;
    renumberClips(m_list[setIndex].clipList);
    Q_EMIT clipsChanged(setIndex, 0, int(m_list[setIndex].clipList.size()) - 1);
}

void ClipManagerModel::recountClips(int setIndex)
{
    if (setIndex < 0 || setIndex >= count())
        return;
    readClipCount(setIndex);
    Q_EMIT clipSetChanged(setIndex);
}

void ClipManagerModel::readClipCount(int setIndex)
{
    // The store trims History to its limit as a copy comes in, and a clip
    // may come or go in a set this window never loaded: the store's count
    // is the one to show.
    m_list[setIndex].storedClipCount = m_services.store.clipsCount(m_list[setIndex].stored);
}

void ClipManagerModel::requestThumbnails(const QList<ManagerClip>& clips)
{
    const QSize side(ManagerClip::kThumbnailSide, ManagerClip::kThumbnailSide);
    for (const ManagerClip& clip : clips) {
        if (!clip.thumbSource)
            continue;
        const ClipPicture source = *clip.thumbSource;
        const QUuid uid = clip.uid;
        // The worker gets copies and only carries this pointer along; it is tested back on the
        // main thread, where the model may have gone in the meantime.
        QPointer<ClipManagerModel> self(this);
        Dispatch::global([self, source, uid, side] {
            const QImage thumbnail = source.scaled(side);
            // A picture that could not be scaled leaves its record as it was.
            if (thumbnail.isNull())
                return;
            Dispatch::mainAsync([self, uid, thumbnail] {
                if (self)
                    self->thumbnailMade(uid, thumbnail);
            });
        });
    }
}

void ClipManagerModel::thumbnailMade(const QUuid& uid, const QImage& thumbnail)
{
    // Searched through all the sets, since the record may have moved while the picture was scaled.
    // If it is gone, the thumbnail is dropped.
    for (int s = 0; s < count(); ++s) {
        QList<ManagerClip>& clips = m_list[s].clipList;
        for (int c = 0; c < clips.size(); ++c) {
            if (clips[c].uid != uid)
                continue;
            clips[c].thumbImage = thumbnail;
            Q_EMIT clipsChanged(s, c, c);
            return;
        }
    }
}

void ClipManagerModel::thumbnailsMade()
{
    // The records listed while their thumbnails were still to be made.
    for (int s = 0; s < count(); ++s) {
        QList<ManagerClip>& clips = m_list[s].clipList;
        QList<ManagerClip> updated;
        for (int c = 0; c < clips.size(); ++c) {
            ManagerClip& record = clips[c];
            // Passes over records with no stored data to ask for and those that already have their
            // stored thumbnail, so repeated notices do not load them again.
            if (!record.storedData || !record.storedThumbnail.isEmpty())
                continue;
            // Read afresh from the store: the clip may have been deleted, or its thumbnail may
            // still be missing, and then the record waits for a later notice.
            const std::optional<Clip> stored = m_services.store.clip(record.storeId);
            if (!stored || !stored->hasThumbnail())
                continue;
            record.loadPicture(*stored, buildRules(true));
            updated.append(record);
            Q_EMIT clipsChanged(s, c, c);
        }
        // Requested once per set, after its records have loaded their pictures, because the
        // scaling starts from the source held in each record.
        requestThumbnails(updated);
    }
}

void ClipManagerModel::maxClipsChanged()
{
    // The sets are rebuilt from the store and get new identities, so pages still under way for the
    // old ones are dropped. The reload is announced last, when the new list is already in place.
    loadClipSets();
    Q_EMIT m_services.guiUpdates.clipManagerReload();
}
