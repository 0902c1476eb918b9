#pragma once

#include <QLayout>
#include <QList>

#include <functional>

// The strip's widget layout: LineLayout on the boxes' size hints. Whether
// the strip is a column is asked at every pass (the browser reads the side
// setting then).
class StripLayout : public QLayout {
public:
    explicit StripLayout(std::function<bool()> isColumn, QWidget* parent = nullptr);
    ~StripLayout() override;

    void setSpacing(int spacing) override;
    int spacing() const override { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    // The strip's owner sizes it (it scrolls): nothing is forced on it.
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    QList<QSize> sizes() const;

    std::function<bool()> m_isColumn;
    QList<QLayoutItem*> m_items;
    int m_spacing = 10;
};
