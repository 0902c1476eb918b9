/*
 * Holds the strip's items and leaves the arithmetic to LineLayout, for the size hint and the
 * frames alike. The layout owns the items until takeAt hands them out.
 */
#include "browser/layout/StripLayout.h"

#include "browser/layout/LineLayout.h"

StripLayout::StripLayout(std::function<bool()> isColumn, QWidget* parent)
    : QLayout(parent), m_isColumn(std::move(isColumn))
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

StripLayout::~StripLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void StripLayout::setSpacing(int spacing)
{
    if (m_spacing == spacing)
        return;
    m_spacing = spacing;
    invalidate();
}

void StripLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* StripLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* StripLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSize> StripLayout::sizes() const
{
    // An empty item, such as a hidden widget's, keeps its entry with no size, so setGeometry can
    // match frames to items by index. Its spacing still counts.
    QList<QSize> result;
    result.reserve(m_items.size());
    for (QLayoutItem* item : m_items)
        result.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return result;
}

QSize StripLayout::sizeHint() const
{
    // Without a callback the strip is a row.
    return LineLayout::sizeThatFits(sizes(), m_spacing, m_isColumn && m_isColumn());
}

void StripLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> frames =
        LineLayout::place(sizes(), m_spacing, m_isColumn && m_isColumn(), rect);
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(frames.at(i));
}
