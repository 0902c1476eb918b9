#pragma once

#include <QWidget>

// A view painted in the window-background colour of the current appearance,
// following light and dark mode as the palette changes.
class AdaptiveBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit AdaptiveBackgroundView(QWidget* parent = nullptr);

    // The colour the view is painted with now.
    QColor backgroundColor() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
