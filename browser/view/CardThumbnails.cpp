/*
 * Renders clip pictures into cards on the global thread pool and caches them by clip id. card()
 * returns a cached card or a null image, and ready() tells the caller to ask again. Results come
 * back through the application's event loop, so the cache and the id sets are changed on that
 * thread alone, provided card() and clear() are called there too.
 */
#include "browser/view/CardThumbnails.h"

#include "foundation/utilities/ImageHelpers.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {

// Pictures are read at most this large before they are drawn on the card.
constexpr int kDecodeSide = 2 * CardThumbnails::kCardSize;

} // namespace

CardThumbnails::CardThumbnails(QObject* parent)
    : QObject(parent), m_generation(std::make_shared<int>(0))
{}

CardThumbnails::~CardThumbnails() = default;

QImage CardThumbnails::renderCard(const QImage& picture)
{
    // The shadow lies one point below the card.
    return pictureTile(kCardSize, QColor(0, 0, 0, 204), picture, QRectF(3, 3, 196, 196));
}

QImage CardThumbnails::card(const QUuid& clip, const ClipPicture& picture)
{
    const auto it = m_cards.constFind(clip);
    if (it != m_cards.cend())
        return *it;
    // A running job is not started twice, and a picture that failed is not tried again until
    // clear().
    if (m_pending.contains(clip) || m_failed.contains(clip))
        return QImage();
    m_pending.insert(clip);
    QPointer<CardThumbnails> self(this);
    const std::shared_ptr<int> generation = m_generation;
    // The number is copied before the job starts, so the later comparison shows whether clear()
    // ran in between. The worker just carries self and generation along; both are looked at in the
    // queued call.
    const int started = *generation;
    QThreadPool::globalInstance()->start([self, generation, started, clip, picture] {
        const QSize size = picture.size();
        // A picture larger than the limit on either side is read scaled down, which spares holding
        // the full bitmap for a small card.
        QImage decoded = size.width() > kDecodeSide || size.height() > kDecodeSide
                             ? picture.fitted(QSize(kDecodeSide, kDecodeSide))
                             : picture.image();
        const QImage card = decoded.isNull() ? QImage() : renderCard(decoded);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, started, clip, card] {
                if (!self || *generation != started)
                    return;
                self->m_pending.remove(clip);
                if (card.isNull()) {
                    self->m_failed.insert(clip);
                    // Failure is announced too; asking again then gives a null image without
                    // starting a job.
                    Q_EMIT self->ready(clip);
                    return;
                }
                self->m_cards.insert(clip, card);
                Q_EMIT self->ready(clip);
            },
            Qt::QueuedConnection);
    });
    return QImage();
}

void CardThumbnails::clear()
{
    // Jobs already running cannot be stopped, so raising the number makes their results be dropped
    // on arrival. Otherwise an old card could enter the emptied cache, or remove the pending mark
    // of a newer job for the same clip.
    ++*m_generation;
    m_cards.clear();
    m_pending.clear();
    m_failed.clear();
}
