// A clip-manager list row's background and the colour of its text: the
// row's own colour, the selection's highlight over it, black text on a
// light colour.

#include "clipmanager/panes/RowBackground.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// One painted row's outcome: the text colour the call returned and the pixel at the middle of the
// row.
struct Painted {
    QColor text;
    QColor pixel;
};

Painted paintRow(const QColor& colour, bool selected)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear fill is what lets an alpha of 0 mean that
    // nothing was painted.
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 20, 10);
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    // White here, dark grey below and black in the cases are all different, so the returned colour
    // tells which choice was made.
    option.palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    option.palette.setColor(QPalette::Text, QColor(40, 40, 40));
    if (selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(&image);
    const QColor text = paintRowBackground(&painter, option, colour);
    painter.end();
    return {text, image.pixelColor(10, 5)};
}

TEST(RowBackgroundTest, ColourSelectionAndTextColour)
{
    const struct {
        const char* what;
        QColor colour;
        bool selected;
        QColor text;
        // 0 means the row painted nothing. The highlight alone gives 200, and over an opaque
        // colour the result stays opaque: 200 + 255 * (55 / 255) = 255.
        int pixelAlpha;
    } cases[] = {
        {"no colour", QColor(), false, QColor(40, 40, 40), 0},
        {"transparent colour", QColor(255, 255, 0, 0), false, QColor(40, 40, 40), 0},
        {"light colour", QColor(255, 255, 160), false, QColor(Qt::black), 255},
        {"dark colour", QColor(0, 0, 80), false, QColor(40, 40, 40), 255},
        {"selected light row", QColor(255, 255, 160), true, QColor(Qt::white), 255},
        {"selected, no colour", QColor(), true, QColor(Qt::white), 200},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, as all of them share the same two expectations.
        SCOPED_TRACE(c.what);
        const Painted painted = paintRow(c.colour, c.selected);
        EXPECT_EQ(painted.text, c.text);
        EXPECT_EQ(painted.pixel.alpha(), c.pixelAlpha);
    }
    // The row's colour shows where it is not selected.
    EXPECT_EQ(paintRow(QColor(255, 255, 0), false).pixel, QColor(255, 255, 0));
}

} // namespace
