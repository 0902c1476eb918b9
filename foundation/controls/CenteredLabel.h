#pragma once

#include <QLabel>

// A one-line text label whose text is centred vertically in its frame, left
// edge and width as a standard label's.
class CenteredLabel : public QLabel {
    Q_OBJECT
public:
    explicit CenteredLabel(QWidget* parent = nullptr);
    explicit CenteredLabel(const QString& text, QWidget* parent = nullptr);

    // The rectangle the text is drawn in for the given bounds: the standard
    // title rectangle with its top moved so the text's height sits halfway
    // (negative offset when the text is taller than the bounds; not rounded).
    QRectF titleRectForBounds(const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
