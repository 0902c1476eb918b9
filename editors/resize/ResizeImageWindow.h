#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The image resize dialog: shows a clip's picture with its size in pixels,
// takes a new width and height (whole numbers of at most five characters,
// independent of each other) and hands the picture and the size to the
// clipboard engine, which puts the resized picture on the clipboard. One
// dialog serves the whole run; each opening starts with empty fields.
class ResizeImageWindow : public QWidget {
    Q_OBJECT
public:
    // Puts the picture at that size in pixels on the clipboard; false when
    // nothing was written.
    using Resize = std::function<bool(const QImage& image, QSizeF size)>;

    explicit ResizeImageWindow(Resize resize, QWidget* parent = nullptr);

    // The picture to resize; set before showWindow().
    QImage sourceImage;

    // Brings the dialog up for sourceImage: centred, in front, fields empty.
    void showWindow();
    // Resizes and closes; an empty field does nothing.
    void resizePressed();

    QLabel* sourceImageView() const { return m_imageView; }
    QLabel* sourceImageSizeLabel() const { return m_sizeLabel; }
    QLineEdit* widthTextField() const { return m_width; }
    QLineEdit* heightTextField() const { return m_height; }
    QPushButton* resizeButton() const { return m_button; }
    // Why the last press did not resize; empty when it did, or did nothing.
    QLabel* problemLabel() const { return m_problem; }

    static constexpr QLatin1StringView kTooSmall{"Width and height must be at least 1."};
    static constexpr QLatin1StringView kTooLarge{
        "The resized image can have at most 100 megapixels (width times height up to "
        "100,000,000) and 32767 pixels a side."};
    static constexpr QLatin1StringView kNotWritten{
        "The resized image could not be put on the clipboard."};

private:
    Resize m_resize;
    QLabel* m_imageView;
    QLabel* m_sizeLabel;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QPushButton* m_button;
    QLabel* m_problem;
};
