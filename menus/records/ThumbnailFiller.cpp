/*
 * Fills in missing thumbnails in passes that hop between a worker and the GUI thread. fillSoon()
 * arms m_delay, which calls fill(), and startPass() sends the worker off with copies of the reader
 * opener and the maker. The worker posts each thumbnail back and then the end of the pass, so the
 * members other than the shared m_stopped flag are touched on the GUI thread alone.
 */
#include "menus/records/ThumbnailFiller.h"

#include "platform/core/Dispatch.h"
#include "store/controller/ClipWriter.h"
#include "store/persistence/ClipStoreReader.h"

#include <QDebug>
#include <QPointer>

ThumbnailFiller::ThumbnailFiller(OpenReader openReader, ClipWriter& store, ClipThumbnailMaker maker,
                                 QObject* parent)
    : QObject(parent), m_openReader(std::move(openReader)), m_store(store),
      m_maker(std::move(maker)), m_stopped(std::make_shared<std::atomic<bool>>(false))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &ThumbnailFiller::fill);
    m_announce.setSingleShot(true);
    m_announce.setInterval(kAnnounceMs);
    connect(&m_announce, &QTimer::timeout, this, &ThumbnailFiller::announce);
}

// The worker holds its own reference to the flag, so it can read it after this object is gone.
// Calls already posted find their QPointer null.
ThumbnailFiller::~ThumbnailFiller()
{
    *m_stopped = true;
}

void ThumbnailFiller::fillSoon()
{
    // Starting a running timer restarts it: requests at 0 and 300 ms give one pass at 800 ms.
    m_delay.start();
}

void ThumbnailFiller::fill()
{
    // A direct call takes the place of the delayed one, which would otherwise ask for a second
    // pass.
    m_delay.stop();
    if (m_busy) {
        m_again = true;
        return;
    }
    startPass();
}

void ThumbnailFiller::startPass()
{
    if (!m_openReader || !m_maker)
        return;
    m_busy = true;
    m_again = false;
    m_storedInPass = 0;
    QPointer<ThumbnailFiller> self(this);
    Dispatch::global([self, stopped = m_stopped, openReader = m_openReader, maker = m_maker] {
        std::vector<Clip> clips;
        if (const std::unique_ptr<ClipStoreReader> reader = openReader()) {
            QString error;
            clips = reader->clipsAwaitingThumbnails(kClipsPerPass, &error);
            if (!error.isEmpty())
                qWarning().noquote() << QStringLiteral("The clips without thumbnails can't be "
                                                       "read: %1")
                                            .arg(error);
            for (const Clip& clip : clips) {
                // Leaving here posts no passEnded(), which is fine only because the flag is set by
                // the destructor alone: no filler is left with m_busy set.
                if (*stopped)
                    return;
                // One clip's data at a time: it goes before the next is read.
                const ClipThumbnail thumbnail = maker(clip.clipDictionary());
                const qint64 id = clip.id();
                const qint64 size = clip.archiveSize();
                Dispatch::mainAsync([self, id, size, thumbnail] {
                    if (self)
                        self->thumbnailMade(id, size, thumbnail);
                });
            }
        }
        // With no reader the list is empty and this is false, yet passEnded() is still posted,
        // since it is what clears m_busy.
        const bool full = int(clips.size()) >= kClipsPerPass;
        Dispatch::mainAsync([self, full] {
            if (self)
                self->passEnded(full);
        });
    });
}

void ThumbnailFiller::thumbnailMade(qint64 clipId, qint64 archiveSize,
                                    const ClipThumbnail& thumbnail)
{
    if (!m_store.storeThumbnail(clipId, archiveSize, thumbnail))
        return;
    ++m_storedInPass;
    m_unannounced = true;
    // A running timer is left alone, so a steady flow of thumbnails can't keep putting the
    // announcement off.
    if (!m_announce.isActive())
        m_announce.start();
}

void ThumbnailFiller::passEnded(bool full)
{
    m_busy = false;
    announce();
    // A directly connected slot may call fill(), as m_busy is already false. The pass that starts
    // resets m_storedInPass and m_again, so the test below doesn't start a second one.
    Q_EMIT passFinished();
    // A full pass that could keep nothing would only find the same clips.
    if ((full && m_storedInPass > 0) || m_again)
        startPass();
}

void ThumbnailFiller::announce()
{
    m_announce.stop();
    if (!m_unannounced)
        return;
    m_unannounced = false;
    m_store.announceThumbnails();
}
