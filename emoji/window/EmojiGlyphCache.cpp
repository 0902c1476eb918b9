/*
 * Draws an emoji into a square pixmap the first time it is asked for and returns the stored
 * picture after that. Entries are keyed by the emoji text alone, so they all belong to one device
 * pixel ratio, and glyph() empties the cache when that changes.
 */
#include "emoji/window/EmojiGlyphCache.h"

#include <QPainter>

QFont EmojiGlyphCache::emojiFont(int pixelSize)
{
    QFont font{QString(kFamily)};
    font.setPixelSize(pixelSize);
    return font;
}

QString EmojiGlyphCache::drawable(const QString& emoji)
{
    QString text = emoji;
    text.remove(QChar(0xFE0F));
    return text;
}

EmojiGlyphCache::EmojiGlyphCache(int side, int pixelSize, qint64 maxBytes)
    : m_side(side), m_font(emojiFont(pixelSize)), m_pictures(maxBytes)
{}

QPixmap EmojiGlyphCache::glyph(const QString& emoji, qreal devicePixelRatio)
{
    if (devicePixelRatio != m_ratio) {
        // Another screen: the pictures drawn for the last one no longer fit.
        m_pictures.clear();
        m_ratio = devicePixelRatio;
    }
    if (const QPixmap* found = m_pictures.object(emoji))
        return *found;
    // Rounded up so that a fractional ratio leaves no edge uncovered: side 40 at 1.25 gives 50
    // pixels.
    const int pixels = qCeil(m_side * devicePixelRatio);
    auto* picture = new QPixmap(pixels, pixels);
    picture->setDevicePixelRatio(devicePixelRatio);
    picture->fill(Qt::transparent);
    {
        QPainter painter(picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_font);
        painter.drawText(QRectF(0, 0, m_side, m_side), Qt::AlignCenter, drawable(emoji));
    }
    // Copied before insert(), because QCache takes ownership and deletes at once an object costing
    // more than the whole cache.
    const QPixmap copy = *picture;
    m_pictures.insert(emoji, picture, qint64(pixels) * pixels * 4);
    return copy;
}
