/*
 * Paints the icons of the category bar on demand. image() sends the two arrow names to
 * arrowImage() and looks any other name up with category(), whose table entry supplies the emoji
 * that glyphImage() paints. No picture is kept between calls, and palette colours are read while
 * painting, so an icon already handed out keeps the colours of that moment.
 */
#include "emoji/window/EmojiCategoryImages.h"

#include "emoji/window/EmojiGlyphCache.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

constexpr int kScale = 2; // drawn at twice the size for sharp high-density screens

const EmojiCategoryImages::Category kCategories[] = {
    {"recently_used", "\U0001F558", "FREQUENTLY USED"},
    {"smile", "\U0001F600", "Smileys & People"},
    {"monkey", "\U0001F435", "Animals & Nature"},
    {"fooddrink", "\U0001F354", "Food & Drink"},
    {"football", "\u26BD", "Activities"},
    {"travel", "\U0001F697", "Travel & Places"},
    {"bulb", "\U0001F4A1", "Objects"},
    {"symbol", "\U0001F523", "Symbols"},
    {"flag", "\U0001F3C1", "Flags"},
};

QImage glyphImage(const QString& glyph, bool selected)
{
    const int side = EmojiCategoryImages::kSide * kScale;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QPainterPath rounded;
        // Drawing here is in raw pixels, so lengths carry kScale: the corner radius is 8 in a
        // picture 44 wide.
        rounded.addRoundedRect(QRectF(0, 0, side, side), 4 * kScale, 4 * kScale);
        QColor background = QApplication::palette().color(QPalette::Highlight);
        background.setAlpha(110);
        painter.fillPath(rounded, background);
    }
    painter.setFont(EmojiGlyphCache::emojiFont(side * 3 / 4));
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, glyph);
    painter.end();
    if (selected)
        return image;
    // Unmarked: in grey, a little faded.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    // The pixels are in unpremultiplied ARGB32 by now, so colour and alpha can be changed
    // independently; in the premultiplied format a lower alpha would need the colours scaled with
    // it.
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int level = qGray(line[x]);
            // An opaque pixel goes from alpha 255 to 191, and a transparent one stays at 0.
            line[x] = qRgba(level, level, level, qAlpha(line[x]) * 3 / 4);
        }
    }
    return grey;
}

QImage arrowImage(bool next)
{
    const int side = EmojiCategoryImages::kSide * kScale;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QApplication::palette().color(QPalette::WindowText), 2.5 * kScale);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const qreal middle = side / 2.0;
    const qreal reach = side / 5.0;
    // The tip and the open end lie half a reach either side of the middle: with side 44 the "next"
    // arrow runs from x 17.6 to 26.4, and "previous" is its mirror image.
    const qreal tip = next ? middle + reach / 2 : middle - reach / 2;
    const qreal back = next ? middle - reach / 2 : middle + reach / 2;
    painter.drawPolyline(QPolygonF{QPointF(back, middle - reach), QPointF(tip, middle),
                                   QPointF(back, middle + reach)});
    return image;
}

} // namespace

const EmojiCategoryImages::Category* EmojiCategoryImages::category(const QString& image)
{
    // The pointer returned is into the static table, so callers may keep it and must not free it.
    for (const Category& category : kCategories)
        if (image == QLatin1String(category.image))
            return &category;
    return nullptr;
}

QIcon EmojiCategoryImages::image(const QString& name)
{
    QImage picture;
    if (name == QLatin1String("next") || name == QLatin1String("previous")) {
        picture = arrowImage(name == QLatin1String("next"));
    } else {
        const bool selected = name.endsWith(QLatin1String("_selected"));
        // The suffix "_selected" is 9 characters long: "smile_selected" is looked up as "smile".
        const Category* shown = category(selected ? name.chopped(9) : name);
        if (!shown)
            return {};
        picture = glyphImage(QString::fromUtf8(shown->glyph), selected);
    }
    // Set only after painting, which counted in raw pixels: from here the 44 pixels count as 22
    // logical ones.
    picture.setDevicePixelRatio(kScale);
    return QIcon(QPixmap::fromImage(picture));
}
