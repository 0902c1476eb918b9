/*
 * Lays out, paints and handles input for a scrolling grid of emoji. relayout() turns the model's
 * row counts and the viewport's width into m_columns and m_layout, in content coordinates;
 * painting, hit testing and scrolling all read these, so it must run after each change of content,
 * width or header visibility. Viewport coordinates are content coordinates less the scroll bar's
 * value. Mouse presses pass through pressAt() and keys through pressEmoji(), both ending in
 * emojiPressed(), while the arrow keys move m_selected by way of neighbour(). A second numbering,
 * titles and emoji as one flat list, serves screen readers.
 */
#include "emoji/window/EmojiGridView.h"

#include "emoji/window/EmojiGlyphCache.h"
#include "emoji/window/EmojiGridModel.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

EmojiGridView::EmojiGridView(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_glyphs(std::make_unique<EmojiGlyphCache>(kCellSize, kGlyphPixelSize))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // One step is a row of cells with its gap, 45 pixels.
    verticalScrollBar()->setSingleStep(kCellSize + kLineSpacing);
    // The search field keeps the keyboard; Tab moves it here.
    setFocusPolicy(Qt::TabFocus);
}

EmojiGridView::~EmojiGridView() = default;

void EmojiGridView::setModel(EmojiGridModel* model)
{
    // The view does not own its model, so the old one may live on; its resets must no longer reach
    // this view.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    ++m_generation;
    if (m_model)
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            ++m_generation;
            relayout();
            viewport()->update();
        });
    relayout();
    viewport()->update();
}

void EmojiGridView::setShowSectionHeaders(bool show)
{
    if (show == m_showHeaders)
        return;
    m_showHeaders = show;
    relayout();
    viewport()->update();
}

void EmojiGridView::setSelectedIndex(const QModelIndex& index)
{
    if (QModelIndex(m_selected) == index)
        return;
    // The old cell's rectangle is taken before m_selected changes, since both cells need
    // repainting: one loses the highlight, the other gains it.
    const QRect before = visualRect(m_selected);
    m_selected = index;
    viewport()->update(before);
    viewport()->update(visualRect(m_selected));
}

QSize EmojiGridView::sizeHint() const
{
    // Nine columns need 5 + 360 + 8 + 15 = 388 pixels, for which relayout() finds (388 - 20 + 1) /
    // 41 = 9.
    const int nine = kInsetLeft + 9 * kCellSize + 8 * kInterItemSpacing + kInsetRight;
    return {nine + verticalScrollBar()->sizeHint().width(), 360};
}

void EmojiGridView::relayout()
{
    const int width = viewport()->width();
    // The last cell has no gap after it, so one gap is added to the width before dividing by the
    // pitch. At least one column is kept even in a very narrow viewport, because other methods
    // divide by m_columns.
    m_columns = std::max(1, (width - kInsetLeft - kInsetRight + kInterItemSpacing) /
                                (kCellSize + kInterItemSpacing));
    m_layout.clear();
    int y = 0;
    const int sections = m_model ? m_model->rowCount() : 0;
    for (int s = 0; s < sections; ++s) {
        SectionLayout section;
        section.headerTop = y;
        y += m_showHeaders ? kHeaderHeight : 0;
        const int items = m_model->rowCount(m_model->index(s, 0));
        // Rounds up, so a partly filled row counts: 20 emoji in 9 columns take 28 / 9 = 3 rows.
        section.rows = (items + m_columns - 1) / m_columns;
        y += kInsetTop;
        section.itemsTop = y;
        // An empty section has no rows and no gaps, but keeps its header and insets.
        if (section.rows > 0)
            y += section.rows * kCellSize + (section.rows - 1) * kLineSpacing;
        y += kInsetBottom;
        // The bottom is also the next section's headerTop, so sections meet without a gap, in
        // ascending order; indexAt() and paintEvent() rely on that. With headers, a first section
        // of 3 rows has itemsTop 25 and bottom 25 + 130 + 5 = 160.
        section.bottom = y;
        m_layout.append(section);
    }
    m_contentHeight = y;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The bar clamps its value to the new range, so a layout that shrinks can also scroll the
    // view.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

// Both arguments must be valid for the present layout, as nothing is checked here. With 9 columns,
// item 20 is in row 2, column 2: x is 5 + 2 * 41 = 87 and y is itemsTop + 90.
QRect EmojiGridView::cellRect(int section, int item) const
{
    const SectionLayout& layout = m_layout.at(section);
    const int row = item / m_columns;
    const int column = item % m_columns;
    return QRect(kInsetLeft + column * (kCellSize + kInterItemSpacing),
                 layout.itemsTop + row * (kCellSize + kLineSpacing), kCellSize, kCellSize);
}

std::optional<int> EmojiGridView::sectionHeaderTop(int section) const
{
    if (section < 0 || section >= m_layout.size())
        return std::nullopt;
    return m_layout.at(section).headerTop;
}

bool EmojiGridView::scrollToSection(int section)
{
    const std::optional<int> top = sectionHeaderTop(section);
    if (!top)
        return false;
    // The scroll bar limits the value to its range, so a section near the end may stop below the
    // top; the result is still true.
    verticalScrollBar()->setValue(*top);
    return true;
}

QRect EmojiGridView::visualRect(const QModelIndex& index) const
{
    if (!m_model || !m_model->emojiAt(index))
        return {};
    const int section = index.parent().row();
    if (section >= m_layout.size())
        return {};
    return cellRect(section, index.row()).translated(0, -verticalScrollBar()->value());
}

QModelIndex EmojiGridView::indexAt(const QPoint& point) const
{
    if (!m_model)
        return {};
    const int y = point.y() + verticalScrollBar()->value();
    // Finds the first section whose bottom lies below y by binary search. A y equal to a bottom
    // already belongs to the next section.
    const auto section = std::upper_bound(
        m_layout.cbegin(), m_layout.cend(), y,
        [](int value, const SectionLayout& layout) { return value < layout.bottom; });
    if (section == m_layout.cend())
        return {};
    const int s = int(section - m_layout.cbegin());
    // Negative over the header or the top inset, where there is no emoji.
    const int inItems = y - section->itemsTop;
    const int inColumns = point.x() - kInsetLeft;
    // Within each pitch the cell comes first and the gap after it, so a remainder of 40 or more is
    // a gap: 87 pixels below itemsTop leaves 87 % 45 = 42, between rows 1 and 2.
    if (inItems < 0 || inColumns < 0 || inItems % (kCellSize + kLineSpacing) >= kCellSize ||
        inColumns % (kCellSize + kInterItemSpacing) >= kCellSize)
        return {};
    const int column = inColumns / (kCellSize + kInterItemSpacing);
    if (column >= m_columns)
        return {};
    const int item = (inItems / (kCellSize + kLineSpacing)) * m_columns + column;
    // The item can lie past the section's end, in the free part of its last row or in an empty
    // section; the model's index() then gives an invalid index.
    return m_model->index(item, 0, m_model->index(s, 0));
}

void EmojiGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!m_model)
        return;
    const int scroll = verticalScrollBar()->value();
    // The exposed area in content coordinates, to compare with m_layout directly.
    const QRect visible = event->rect().translated(0, scroll);
    const qreal ratio = viewport()->devicePixelRatioF();
    QFont headerFont = font();
    headerFont.setBold(true);
    headerFont.setPixelSize(11);
    const QColor headerColor = palette().color(QPalette::PlaceholderText);
    const QColor selectedColor = palette().color(QPalette::Highlight);

    for (int s = 0; s < m_layout.size(); ++s) {
        const SectionLayout& layout = m_layout.at(s);
        if (layout.bottom <= visible.top())
            continue;
        // Sections are in ascending order, so none after this one can be visible either.
        if (layout.headerTop >= visible.bottom() + 1)
            break;
        const QModelIndex sectionIndex = m_model->index(s, 0);
        if (m_showHeaders) {
            const QRect header(kInsetLeft, layout.headerTop - scroll,
                               viewport()->width() - kInsetLeft - kInsetRight, kHeaderHeight);
            if (header.translated(0, scroll).intersects(visible)) {
                painter.setFont(headerFont);
                painter.setPen(headerColor);
                painter.drawText(header, Qt::AlignLeft | Qt::AlignBottom,
                                 sectionIndex.data().toString().toUpper());
            }
        }
        const QList<Emoji>& emoji = m_model->sections().at(s).emoji;
        const int rowPitch = kCellSize + kLineSpacing;
        // Only rows touching the exposed area are visited: with visible.top() 200 and itemsTop 25,
        // the first is 175 / 45 = 3. Above the items the quotient is zero or negative, hence the
        // lower limit of 0. An empty section gives lastRow -1 at most, and the loop does not run.
        const int firstRow = std::max(0, (visible.top() - layout.itemsTop) / rowPitch);
        const int lastRow =
            std::min(layout.rows - 1, (visible.bottom() - layout.itemsTop) / rowPitch);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const int item = row * m_columns + column;
                if (item >= emoji.size())
                    break;
                const QRect cell = cellRect(s, item).translated(0, -scroll);
                if (m_selected.isValid() && m_selected.parent().row() == s &&
                    m_selected.row() == item && m_selected.model() == m_model) {
                    QPainterPath rounded;
                    rounded.addRoundedRect(QRectF(cell), 5, 5);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.fillPath(rounded, selectedColor);
                }
                // The cache makes its pictures kCellSize logical pixels wide, so the pixmap fills
                // the cell without scaling.
                painter.drawPixmap(cell.topLeft(), m_glyphs->glyph(emoji.at(item).string, ratio));
            }
        }
    }
}

void EmojiGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void EmojiGridView::scrollContentsBy(int dx, int dy)
{
    // Called by QAbstractScrollArea when the scroll bar moves. Everything visible is painted again
    // at the new offset, rather than the old pixels being moved.
    viewport()->update();
    Q_EMIT scrolled();
}

void EmojiGridView::pressAt(const QPoint& point, quint64 timestamp, bool doubleClick)
{
    const QModelIndex index = indexAt(point);
    // Timed by the window system's timestamps: a busy event loop does not
    // make two slow clicks a double click.
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The timestamps are unsigned, so the order is tested before subtracting; an earlier one would
    // otherwise wrap to a huge interval.
    const bool again = m_lastPressValid && timestamp >= m_lastPressTimestamp &&
                       timestamp - m_lastPressTimestamp <= interval && index.isValid() &&
                       QModelIndex(m_lastPressIndex) == index;
    // Each press is timed against the one just before it, not the first of the series, so quick
    // presses on one emoji count 1, 2, 3 and on.
    m_clickCount = again ? m_clickCount + 1 : 1;
    // A double click whose first press went elsewhere (to a popover it
    // closed) is a double click all the same.
    if (doubleClick)
        m_clickCount = std::max(m_clickCount, 2);
    // A press that hits no emoji is remembered too, as an invalid index, so the next single press
    // starts again at 1.
    m_lastPressIndex = index;
    m_lastPressTimestamp = timestamp;
    m_lastPressValid = true;
    if (index.isValid())
        Q_EMIT emojiPressed(index, m_clickCount);
}

void EmojiGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressAt(event->position().toPoint(), event->timestamp(), false);
}

void EmojiGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as this event.
    if (event->button() == Qt::LeftButton)
        pressAt(event->position().toPoint(), event->timestamp(), true);
}

int EmojiGridView::itemCount(int section) const
{
    return m_model && section >= 0 && section < m_model->sections().size()
               ? int(m_model->sections().at(section).emoji.size())
               : 0;
}

int EmojiGridView::listLength() const
{
    int length = 0;
    const int sections = m_model ? int(m_model->sections().size()) : 0;
    for (int s = 0; s < sections; ++s)
        length += itemCount(s) + (m_showHeaders ? 1 : 0);
    return length;
}

// Walks the sections, taking each one's title and emoji off the position until it falls inside
// one. With headers and sections of 3 and 2 emoji, position 5 becomes 4 after the first title, 1
// after its emoji and 0 after the second title: section 1, item 0. A position outside the list
// gives section -1.
EmojiGridView::ListEntry EmojiGridView::listEntry(int position) const
{
    const int sections = m_model ? int(m_model->sections().size()) : 0;
    for (int s = 0; s < sections && position >= 0; ++s) {
        if (m_showHeaders) {
            if (position == 0)
                return {s, -1};
            --position;
        }
        if (position < itemCount(s))
            return {s, position};
        position -= itemCount(s);
    }
    return {};
}

// The inverse of listEntry() for emoji: section 1, item 0 of the same example is at 3 + 1 + 1 + 0
// = 5. The two must count titles alike.
int EmojiGridView::listPosition(const QModelIndex& index) const
{
    if (!m_model || !m_model->emojiAt(index))
        return -1;
    const int section = index.parent().row();
    int position = 0;
    for (int s = 0; s < section; ++s)
        position += itemCount(s) + (m_showHeaders ? 1 : 0);
    return position + (m_showHeaders ? 1 : 0) + index.row();
}

QRect EmojiGridView::headerRect(int section) const
{
    if (!m_showHeaders || section < 0 || section >= m_layout.size())
        return {};
    return QRect(kInsetLeft, m_layout.at(section).headerTop - verticalScrollBar()->value(),
                 viewport()->width() - kInsetLeft - kInsetRight, kHeaderHeight);
}

void EmojiGridView::pressEmoji(const QModelIndex& index, int clickCount)
{
    if (m_model && m_model->emojiAt(index))
        Q_EMIT emojiPressed(index, clickCount);
}

QModelIndex EmojiGridView::neighbour(int key) const
{
    if (!m_model)
        return {};
    const int sections = int(m_model->sections().size());
    auto at = [this](int section, int item) {
        return m_model->index(item, 0, m_model->index(section, 0));
    };
    // Without a highlighted emoji the key does not matter: the first emoji of the first section
    // that has one is the answer.
    if (!m_model->emojiAt(m_selected)) {
        for (int s = 0; s < sections; ++s) {
            if (itemCount(s) > 0)
                return at(s, 0);
        }
        return {};
    }
    const int section = m_selected.parent().row();
    const int item = m_selected.row();
    const int column = item % m_columns;
    switch (key) {
    case Qt::Key_Right:
        if (item + 1 < itemCount(section))
            return at(section, item + 1);
        // Empty sections are passed over, so the move goes to the nearest emoji in reading order.
        for (int s = section + 1; s < sections; ++s) {
            if (itemCount(s) > 0)
                return at(s, 0);
        }
        return {};
    case Qt::Key_Left:
        if (item > 0)
            return at(section, item - 1);
        for (int s = section - 1; s >= 0; --s) {
            if (itemCount(s) > 0)
                return at(s, itemCount(s) - 1);
        }
        return {};
    case Qt::Key_Down:
        // With 20 emoji in 9 columns, Down from item 10 reaches 19. From item 15 there is nothing
        // directly below, but a shorter row follows, so the move ends on the last emoji, 19.
        if (item + m_columns < itemCount(section))
            return at(section, item + m_columns);
        // The last row of a section goes on to the next section's first.
        if (item / m_columns < (itemCount(section) - 1) / m_columns)
            return at(section, itemCount(section) - 1);
        for (int s = section + 1; s < sections; ++s) {
            // The column is kept where the next section is wide enough, otherwise its last emoji
            // is taken.
            if (itemCount(s) > 0)
                return at(s, std::min(column, itemCount(s) - 1));
        }
        return {};
    case Qt::Key_Up:
        if (item >= m_columns)
            return at(section, item - m_columns);
        for (int s = section - 1; s >= 0; --s) {
            const int count = itemCount(s);
            if (count == 0)
                continue;
            // Enters the section above through its last row, keeping the column: for 20 emoji in 9
            // columns that row starts at 18, and column 5 would give 23, limited to 19.
            const int lastRowStart = ((count - 1) / m_columns) * m_columns;
            return at(s, std::min(lastRowStart + column, count - 1));
        }
        return {};
    default:
        return {};
    }
}

void EmojiGridView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Up) {
        // Accepted even when there is nowhere to go, so at either end of the grid the key does not
        // pass on to a parent widget.
        event->accept();
        const QModelIndex next = neighbour(key);
        if (!next.isValid())
            return;
        setSelectedIndex(next);
        const QRect cell = cellRect(next.parent().row(), next.row());
        QScrollBar* bar = verticalScrollBar();
        // Cell and scroll value are both content coordinates. Going up leaves room above the cell
        // for the inset and a header, so reaching a section's first row brings its title into view
        // too.
        if (cell.top() < bar->value())
            bar->setValue(cell.top() - (m_showHeaders ? kHeaderHeight + kInsetTop : kInsetTop));
        else if (cell.bottom() > bar->value() + viewport()->height())
            bar->setValue(cell.bottom() - viewport()->height() + kInsetBottom);
        announceHighlight();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_model &&
        m_model->emojiAt(m_selected)) {
        event->accept();
        // The click count stands in for the mouse: Space acts as a single press, Return and Enter
        // as a double click.
        pressEmoji(m_selected, key == Qt::Key_Space ? 1 : 2);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void EmojiGridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    const bool tabbed =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Focus gained in other ways leaves the highlight alone. With nothing highlighted neighbour()
    // gives the first emoji whatever the key, and an invalid index if there is none.
    if (tabbed && (!m_model || !m_model->emojiAt(m_selected)))
        setSelectedIndex(neighbour(Qt::Key_Right));
    // The toolkit tells the bus that the grid has the focus once the grid
    // has taken it: the emoji is told after that, and a screen reader says
    // the grid, then the emoji (told first, it was said over by the grid).
    QTimer::singleShot(0, this, &EmojiGridView::announceHighlight);
}

void EmojiGridView::announceHighlight()
{
    const int position = listPosition(m_selected);
    // Checked at the time of the call, since focusInEvent() defers it and the focus may have moved
    // on by then.
    if (position < 0 || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is a position in the flat list, the same numbering that listEntry()
    // resolves.
    focus.setChild(position);
    QAccessible::updateAccessibility(&focus);
}

bool EmojiGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_model) {
        // Tool tip events arrive here for the viewport, so the position can go to indexAt()
        // unchanged.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (const Emoji* emoji = m_model->emojiAt(index))
            QToolTip::showText(help->globalPos(), emoji->metadata, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
