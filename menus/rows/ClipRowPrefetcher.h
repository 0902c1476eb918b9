#pragma once

#include "menus/common/ClipStamp.h"
#include "menus/rows/TrayClipRowContent.h"
#include "store/model/Clip.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClipStoreReader;

// Reads, on a worker thread with a store connection of its own, the rows the
// status menus will need once they are open: the main menu's next page and
// the first rows of the first clip sets. The rows are then made from what was
// read, so an open menu that pages or filters reads nothing from the store on
// the GUI thread. What was read stays until the clip changes or is let go
// (retainOnly()). It is held while the menus are closed, so one read holds
// at most kReadAheadBytes (the main menu's page first, then the sets in
// order), and of the clip sets the first ones' kClipSetClips clips in all,
// however many sets there are; the rows beyond are read when they are made
// (a set's submenu, when it opens).
class ClipRowPrefetcher : public QObject {
    Q_OBJECT
public:
    using Content = std::shared_ptr<TrayClipRowContent>;
    // Data dictionaries up to this size are kept with their rows (a click
    // pastes from them); a larger one is read again when its row is clicked.
    static constexpr qint64 kMaxKeptArchive = 256 * 1024;
    // How many of a clip set's newest clips are read (its submenu shows 30
    // rows; the rest covers clips that give no row).
    static constexpr int kClipsPerSet = 45;
    // The most clips read of the clip sets in all: those of the first sets of
    // the Clip Sets submenu.
    static constexpr int kClipSetClips = 8 * kClipsPerSet;
    // The most memory the rows of one read hold.
    static constexpr qint64 kReadAheadBytes = 8 * 1024 * 1024;

    struct Request {
        // The main menu's clips not yet made into rows.
        QList<qint64> historyClipIds;
        // Every other clip set.
        QList<qint64> clipSetIds;
        bool showPasswordClip = false;
    };

    explicit ClipRowPrefetcher(std::function<std::unique_ptr<ClipStoreReader>()> openReader,
                               QObject* parent = nullptr);
    ~ClipRowPrefetcher() override;

    // Starts reading (a read still running is abandoned). The clip sets'
    // clips read before are kept when the request names no clip set.
    void prefetch(const Request& request);
    bool isBusy() const { return m_busy; }

    // What was read for the clip, while the clip is unchanged.
    Content content(const Clip& clip, bool showPasswordClip) const;
    // Reads the row of a clip whose data is too large to read on the GUI
    // thread (TrayClipRowContent::readsLater()) on a worker, remembers it,
    // and hands it to `read` on the GUI thread; nothing when the clip has
    // changed meanwhile. Asked again while it is read, the same read serves.
    using RowRead = std::function<void(const Content&)>;
    void readLargeRow(const Clip& clip, bool showPasswordClip, RowRead read);
    void remember(const Clip& clip, bool showPasswordClip, const Content& content);
    // The newest clips of a clip set as the worker read them.
    std::optional<std::vector<Clip>> clipsOf(qint64 clipSetId) const;
    // Drops everything read.
    void clear();
    // Drops what was read of every clip but these and the clip sets' newest
    // clips.
    void retainOnly(const QSet<qint64>& clipIds);
    int cachedRows() const { return int(m_contents.size()); }

Q_SIGNALS:
    // A read has finished.
    void prefetched();

private:
    using Stamp = ClipStamp;
    struct Entry {
        Stamp stamp;
        Content content;
    };

    std::function<std::unique_ptr<ClipStoreReader>()> m_openReader;
    QHash<qint64, Entry> m_contents;
    QHash<qint64, std::vector<Clip>> m_clipSets;
    // The large rows being read, with who waits for each.
    QHash<qint64, std::vector<RowRead>> m_largeRowReads;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    bool m_busy = false;
};
