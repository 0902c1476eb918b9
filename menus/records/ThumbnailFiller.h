#pragma once

#include "store/model/ClipThumbnail.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class ClipStoreReader;
class ClipWriter;

// Makes the thumbnails that stored clips are missing: those of a store
// written before thumbnails were kept, and of clips that came in without one
// (sync, imports, edits, the Services entry). A pass runs on a worker with a
// store connection of its own and takes the clips one at a time, newest
// first, so one picture at a time is decoded; each thumbnail is kept by the
// store on the GUI thread, and the windows and menus are told now and then
// while a pass goes on and when it ends (ClipWriter::announceThumbnails()).
// Until then they show such a clip without its picture. GUI thread only.
class ThumbnailFiller : public QObject {
    Q_OBJECT
public:
    using OpenReader = std::function<std::unique_ptr<ClipStoreReader>()>;

    // Clips looked at in one pass; a full pass is followed by another.
    static constexpr int kClipsPerPass = 100;
    // How long a request waits for the ones that follow it.
    static constexpr int kDelayMs = 500;
    // How often stored thumbnails are announced while a pass goes on.
    static constexpr int kAnnounceMs = 2000;

    ThumbnailFiller(OpenReader openReader, ClipWriter& store, ClipThumbnailMaker maker,
                    QObject* parent = nullptr);
    // A pass under way stops after the clip it is at.
    ~ThumbnailFiller() override;

    // A pass kDelayMs from now (each request moves it on); one under way
    // is followed by another.
    void fillSoon();
    // A pass now (or after the one under way).
    void fill();
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // A pass has ended (for tests and tools).
    void passFinished();

private:
    void startPass();
    void thumbnailMade(qint64 clipId, qint64 archiveSize, const ClipThumbnail& thumbnail);
    void passEnded(bool full);
    void announce();

    OpenReader m_openReader;
    ClipWriter& m_store;
    ClipThumbnailMaker m_maker;
    std::shared_ptr<std::atomic<bool>> m_stopped;
    QTimer m_delay;
    QTimer m_announce;
    bool m_busy = false;
    bool m_again = false;
    bool m_unannounced = false;
    int m_storedInPass = 0;
};
