#pragma once

#include <QWidget>

class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// The editor's formatting controls in one row: font family and size, bold,
// italic, underline, text colour and paragraph alignment. They act on the
// selection (or the caret's typing format) of their text view and follow
// the format at the caret. Tab reaches each of them, in that order; a click
// on a button leaves the keyboard in the text.
class FormattingBar : public QWidget {
    Q_OBJECT
public:
    explicit FormattingBar(QTextEdit* textView, QWidget* parent = nullptr);

    QFontComboBox* family() const { return m_family; }
    QComboBox* size() const { return m_size; }
    QToolButton* bold() const { return m_bold; }
    QToolButton* italic() const { return m_italic; }
    QToolButton* underline() const { return m_underline; }
    QToolButton* colour() const { return m_colour; }
    QToolButton* alignButton(Qt::Alignment alignment) const;
    // The control Tab reaches last in the bar.
    QWidget* lastControl() const;

    // Sets the colour of the selection (the colour button's chooser ends here).
    void applyColour(const QColor& colour);

private:
    void merge(const QTextCharFormat& format);
    // After a choice in the box, the keyboard goes back to the text.
    void backToTheText(QWidget* chooser);
    void showFormatAtCaret();

    QTextEdit* m_view;
    QFontComboBox* m_family;
    QComboBox* m_size;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_colour = nullptr;
    QList<QToolButton*> m_align;
};
