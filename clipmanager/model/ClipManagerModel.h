#pragma once

#include "clipmanager/model/ManagerClipSet.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>

class ClipReader;
class GuiUpdateRequests;
class Settings;

// The view model of one clip manager window: its list of clip sets, each
// with the records of its clips loaded so far. Sets are listed "History",
// "Favorites", then the others oldest first (names compared exactly), each
// but History coloured from the clip-set palette in turn; a set's clips come
// in pages of 100 records of clips with data, ordered by "SortMenu" (only
// the new page is sorted when one is added; History stays newest first).
//
// It only reads the store; every change of clips and sets is made through
// the store and comes back as a reload or a patch of the list. Every change
// of the list is announced by a signal before and after it, for the item
// models of the panes. Pictures are decoded off the GUI thread: a record's
// thumbnail arrives after the record. GUI thread only.
class ClipManagerModel : public QObject {
    Q_OBJECT
public:
    struct Services {
        ClipReader& store;
        Settings& settings;
        GuiUpdateRequests& guiUpdates;
        // Whether an application is a web browser (see ManagerClip::BuildRules).
        std::function<bool(const QString&)> isWebBrowser;
        // The name shown for an application (see ManagerClip::BuildRules).
        std::function<QString(const QString&)> applicationName = {};
    };

    // Follows clipLimitChanged by loading the clip sets at once.
    explicit ClipManagerModel(Services services, QObject* parent = nullptr);
    ~ClipManagerModel() override;

    const QList<ManagerClipSet>& clipSetList() const { return m_list; }
    int count() const { return int(m_list.size()); }
    const ManagerClipSet& at(int index) const { return m_list.at(index); }

    // The first entry with that creation date / identity / exact name; -1.
    int indexOfCreatedDate(const QDateTime& createdDate) const;
    int indexOfIdentity(const QUuid& id) const;
    int indexOfName(const QString& name) const;

    // Rebuilds the list from the store: every set listed, the first one
    // loaded (the others when they are first shown).
    void loadClipSets();
    // Empties the list.
    void clear();
    // Loads the set's stored clips and its first page, once. False for an
    // index outside the list.
    bool ensureLoaded(int index);
    // The next page of the set found by its creation date. The page is
    // converted now and stored in the list on the next turn of the event
    // loop, then completion runs (exactly once for each call, also when
    // there is nothing to load or the set is gone). A page finished after
    // its set was rebuilt or removed, or after another page was stored for
    // it, is dropped.
    void loadMoreClips(const ManagerClipSet& clipSet, std::function<void()> completion);
    // The place of the first loaded clip of the set with that creation date,
    // loading further pages at once until it is found; -1 when the set has
    // no such clip.
    int loadUntilFound(int index, const QDateTime& creationDate);
    // Loads the set and every page of it still to load, at once (a search
    // covers every clip of the set). False for an index outside the list.
    bool loadAllClips(int index);

    // A record for a stored clip under the current settings.
    std::optional<ManagerClip> makeRecord(const Clip& clip, const QString& clipSetName,
                                          int loadedCount,
                                          bool withOrderAndViewerLink = true) const;

    // --- Changes of single entries (each announced) --------------------------
    // Replaces a set's fields; its clips are announced as replaced when they
    // differ.
    void replaceClipSet(int index, const ManagerClipSet& clipSet);
    void setEditable(int index, bool editable);
    // Inserts a record into a loaded set and gives every clip of the set the
    // id of its place. The set's clips are counted again in the store, as
    // after appending and removing.
    void insertClip(int setIndex, int position, const ManagerClip& clip);
    // Appends a record to a loaded set with the id of its place.
    void appendClip(int setIndex, const ManagerClip& clip);
    // Removes a record; the other clips keep their ids.
    void removeClip(int setIndex, int position);
    // Gives every loaded clip of the set the id of its place.
    void renumber(int setIndex);
    // Counts the set's clips in the store again (a clip came or went).
    void recountClips(int setIndex);

Q_SIGNALS:
    void aboutToReset();
    void reset();
    // A set's own fields changed (name, colour, editing, counts).
    void clipSetChanged(int index);
    void clipsAboutToBeInserted(int setIndex, int first, int last);
    void clipsInserted(int setIndex, int first, int last);
    void clipsAboutToBeRemoved(int setIndex, int first, int last);
    void clipsRemoved(int setIndex, int first, int last);
    // Fields of loaded clips changed (ids, thumbnails).
    void clipsChanged(int setIndex, int first, int last);

private:
    void maxClipsChanged();
    void thumbnailsMade();
    ManagerClip::BuildRules buildRules(bool withOrderAndViewerLink) const;
    // Records for allClips from the cursor on, until a page is full; the
    // cursor moves past every clip looked at.
    QList<ManagerClip> convertPage(const ManagerClipSet& clipSet, qsizetype& cursor,
                                   qint64 firstId) const;
    void requestThumbnails(const QList<ManagerClip>& clips);
    void thumbnailMade(const QUuid& uid, const QImage& thumbnail);
    void replaceClipList(int index, const QList<ManagerClip>& clips);
    // The count recountClips() takes, without announcing it.
    void readClipCount(int setIndex);
    // Converts and stores the set's next page now; false when none is left.
    bool appendNextPage(int index);
    qint64 nextId(const ManagerClipSet& clipSet) const;

    Services m_services;
    QList<ManagerClipSet> m_list;
};
