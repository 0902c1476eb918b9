#pragma once

#include "menus/records/AttributedText.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QTextEdit;

// A clip kept in view above the other windows, in a utility window (which a
// tiling window manager floats): an image clip as its picture, any other as
// its formatted text. Every pin makes its own window; it deletes itself when
// the user closes it, and its content stays as it was when it opened.
class PinWindow : public QWidget {
    Q_OBJECT
public:
    explicit PinWindow(QWidget* parent = nullptr);

    // Set before showWindow(): the text (clipType true) or the picture.
    std::optional<AttributedText> clipData;
    QImage clipImage;
    bool clipType = true;

    // Fills the window and shows it in front.
    void showWindow();

    // A new pinned window for a text, and one for a picture (the "shot"
    // picture when it has none).
    static PinWindow* pinText(const AttributedText& text);
    static PinWindow* pinImage(const QImage& image);
    static QImage shotImage();

    QTextEdit* clipText() const { return m_text; }
    QLabel* imgView() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaledImage();

    QTextEdit* m_text;
    QLabel* m_image;
};
