#pragma once

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QString>

// Emoji drawn once in colour and kept as pictures: drawing a colour glyph
// costs about a millisecond, far too much to repeat for every cell at every
// paint. The least recently used pictures go when the cache is full.
class EmojiGlyphCache {
public:
    // The family every emoji is drawn in. Named explicitly: the default
    // family draws many emoji in black and white.
    static constexpr QLatin1StringView kFamily{"Noto Color Emoji"};
    static QFont emojiFont(int pixelSize);
    // The emoji as it is drawn: without U+FE0F. The font has no glyph for
    // the variation selector, so the text engine would take it from another
    // font and break the sequence around it ("rainbow flag" would show as a
    // white flag and a rainbow); the font's sequences are made without it.
    static QString drawable(const QString& emoji);

    // Pictures of side × side logical pixels with the glyph at pixelSize in
    // their middle.
    EmojiGlyphCache(int side, int pixelSize, qint64 maxBytes = 6 << 20);

    QPixmap glyph(const QString& emoji, qreal devicePixelRatio);
    int side() const { return m_side; }

private:
    int m_side;
    QFont m_font;
    QCache<QString, QPixmap> m_pictures;
    qreal m_ratio = 0;
};
