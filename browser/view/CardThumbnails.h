#pragma once

#include "menus/records/ClipPicture.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <memory>

// The framed thumbnails of the browser's picture clips: a 200 x 200 grey
// card with a shadow, the picture stretched into it. Pictures are decoded
// and drawn on worker threads; each finished card is handed to the GUI
// thread and announced with ready(), as is a picture that does not decode.
// Cards are kept until clear().
class CardThumbnails : public QObject {
    Q_OBJECT
public:
    static constexpr int kCardSize = 200;

    explicit CardThumbnails(QObject* parent = nullptr);
    ~CardThumbnails() override;

    // The card of the clip, or a null image while it is being made (it is
    // started then) or when the picture does not decode.
    QImage card(const QUuid& clip, const ClipPicture& picture);
    // Forgets every card; work still running is dropped when it ends.
    void clear();
    // The clip's picture did not decode: it has no card.
    bool hasFailed(const QUuid& clip) const { return m_failed.contains(clip); }
    // True while cards are being made (for tests and benchmarks).
    bool busy() const { return !m_pending.isEmpty(); }

    // The card for a decoded picture (a null picture: the grey card alone).
    static QImage renderCard(const QImage& picture);

Q_SIGNALS:
    void ready(const QUuid& clip);

private:
    QHash<QUuid, QImage> m_cards;
    QSet<QUuid> m_pending;
    QSet<QUuid> m_failed;
    // Bumped by clear(): results of an older generation are dropped.
    std::shared_ptr<int> m_generation;
};
