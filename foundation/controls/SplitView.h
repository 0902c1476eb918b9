#pragma once

#include <QColor>
#include <QSplitter>

// A split view whose dividers are filled with one colour.
class SplitView : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(QColor separatorColor READ separatorColor WRITE setSeparatorColor)
public:
    explicit SplitView(QWidget* parent = nullptr);
    explicit SplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

    QColor separatorColor() const { return m_separatorColor; }
    // Stores the colour and redraws the dividers in it.
    void setSeparatorColor(const QColor& color);

protected:
    QSplitterHandle* createHandle() override;

private:
    QColor m_separatorColor;
};
