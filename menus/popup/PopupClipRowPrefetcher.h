#pragma once

#include "menus/common/ClipStamp.h"
#include "menus/popup/PopupClipRowContent.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>

class ClipStoreReader;
class Clip;

// Reads ahead, on a worker thread with a store connection of its own, the
// rows of the pop-up paste menu: the newest clips of its first clip sets, each
// picture decoded there at the sizes its row shows (thumbnail and preview).
// The menu then makes its rows from what was read, so opening it decodes no
// picture and reads no large data on the GUI thread. What is read ahead is
// held while the menu is closed, so it is bounded (kReadAheadRowsPerSet rows
// of a set, kReadAheadRows and kReadAheadBytes in all, in menu order: History
// first), however many sets and clips there are; rows beyond it are read as
// a set's submenu is made. Reading ahead costs the same over a set of fifty
// clips or of a hundred thousand, and over one set or hundreds, so it never
// holds up what follows a start or a copy. What was read stays until its clip
// changes; a large data dictionary is not kept (the row reads it again when
// it is pasted).
class PopupClipRowPrefetcher : public QObject {
    Q_OBJECT
public:
    using Content = std::shared_ptr<const PopupClipRowContent>;
    // Data dictionaries up to this size (their archive's) stay with the row.
    static constexpr qint64 kMaxKeptArchive = 256 * 1024;
    // The most memory the rows read ahead hold.
    static constexpr qint64 kReadAheadBytes = 48 * 1024 * 1024;
    // The most rows of one clip set read ahead (the menu's first screenful
    // and more), however many the menu may list.
    static constexpr int kReadAheadRowsPerSet = 200;
    // The most rows read ahead in all: those of the sets the menu lists
    // first.
    static constexpr int kReadAheadRows = 2 * kReadAheadRowsPerSet;

    explicit PopupClipRowPrefetcher(std::function<std::unique_ptr<ClipStoreReader>()> openReader,
                                    QObject* parent = nullptr);
    ~PopupClipRowPrefetcher() override;

    // Starts reading the newest rowsPerSet (at most kReadAheadRowsPerSet)
    // listable clips of each clip set in menu order, up to the bounds (a
    // read still running is abandoned; what is known and unchanged is not
    // read again).
    void prefetch(int rowsPerSet, bool showPasswordClip);
    bool isBusy() const { return m_busy; }

    // What was read for the clip, while the clip is unchanged; null when
    // nothing was.
    Content content(const Clip& clip, bool showPasswordClip) const;
    // Keeps content read elsewhere, once it is complete (its picture
    // decoded).
    void remember(const Clip& clip, bool showPasswordClip, const Content& content);
    int cachedRows() const { return int(m_contents.size()); }
    // Lets go of the rows a menu made beyond those read ahead (once it has
    // closed).
    void forgetRowsNotReadAhead();

    // Reads one clip's row as the worker does: its picture decoded, a large
    // data dictionary let go (any thread).
    static Content readComplete(const Clip& clip, bool showPasswordClip);

Q_SIGNALS:
    // A read has finished.
    void prefetched();

private:
    struct Entry {
        ClipStamp stamp;
        Content content;
    };

    std::function<std::unique_ptr<ClipStoreReader>()> m_openReader;
    QHash<qint64, Entry> m_contents;
    // The clips of the last read ahead.
    QSet<qint64> m_readAhead;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    bool m_busy = false;
};
