// The clip-set list's rows as drawn: History's row ends with the
// "—User Clip Sets—" caption, which heads the sets under it and is no part
// of History's colour or selection.

#include "clipmanager/panes/ClipSetRowDelegate.h"
#include "clipmanager/model/ClipSetListModel.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

const QColor kHighlight(0, 0, 255);
const QColor kSetColour(255, 220, 0);
const QColor kBase(Qt::white);

struct DrawnRow {
    QImage image;
    QRect rect;
};

DrawnRow drawHistory(bool selected)
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("History"), Qt::DisplayRole);
    model.setData(index, QStringLiteral("History"), Qt::ToolTipRole);
    model.setData(index, kSetColour, ClipSetListModel::ColourRole);
    model.setData(index, 12, ClipSetListModel::CountRole);
    model.setData(index, false, ClipSetListModel::EditableRole);

    ClipSetRowDelegate delegate({});
    QStyleOptionViewItem option;
    option.palette.setColor(QPalette::Highlight, kHighlight);
    option.palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    option.palette.setColor(QPalette::Text, QColor(Qt::black));
    option.palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    option.fontMetrics = QFontMetrics(option.font);
    const QSize size = delegate.sizeHint(option, index);
    option.rect = QRect(QPoint(0, 0), QSize(220, size.height()));
    if (selected)
        option.state |= QStyle::State_Selected;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(kBase);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return {image, option.rect};
}

// How many pixels of the band (rows top..bottom) are of that colour, and how
// many are neither it nor the list's background.
struct Band {
    int ofColour = 0;
    int other = 0;
};

Band band(const QImage& image, int top, int bottom, const QColor& colour)
{
    Band result;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == colour)
                ++result.ofColour;
            else if (pixel != kBase)
                ++result.other;
        }
    }
    return result;
}

} // namespace

TEST(ClipSetRowDelegateTest, TheUserSetsCaptionStandsOutsideHistorysColourAndSelection)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        const DrawnRow row = drawHistory(selected);
        // The caption is the row's last line.
        const int caption = QFontMetrics(QFont()).height();
        ASSERT_GT(row.rect.height(), 2 * caption);
        const int captionTop = row.rect.bottom() + 1 - caption;
        // The set's part: its colour (or the selection over it) fills it.
        const Band set = band(row.image, 0, row.rect.height() / 2 - 1, kSetColour);
        if (!selected)
            EXPECT_GT(set.ofColour, row.image.width() * (row.rect.height() / 4));
        // The caption's part: the list's background with the caption's
        // letters on it, nothing of the set's colour or the selection.
        const Band captionBand = band(row.image, captionTop, row.rect.bottom(), kSetColour);
        EXPECT_EQ(captionBand.ofColour, 0);
        int highlighted = 0;
        for (int y = captionTop; y <= row.rect.bottom(); ++y) {
            for (int x = 0; x < row.image.width(); ++x) {
                const QColor pixel = row.image.pixelColor(x, y);
                if (pixel.blue() > 150 && pixel.red() < 100 && pixel.green() < 100)
                    ++highlighted;
            }
        }
        EXPECT_EQ(highlighted, 0);
        EXPECT_GT(captionBand.other, 0) << "the caption's letters";
        EXPECT_LT(captionBand.other, row.image.width() * caption / 2);
    }
}
