#pragma once

#include "menus/records/AttributedText.h"
#include "menus/records/ClipPicture.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class QTextEdit;

// What the detail column shows of the selected clip until the detail form
// takes its place: the text being edited, read-only, or the clip's picture
// fitted into the column (decoded off the GUI thread).
class ClipDetailPreview : public QWidget {
    Q_OBJECT
public:
    // The longest text shown; a longer one shows its start.
    static constexpr int kMaxShownCharacters = 200000;

    explicit ClipDetailPreview(QWidget* parent = nullptr);

    void showText(const AttributedText& text);
    void showPicture(const std::optional<ClipPicture>& picture);

    QTextEdit* textView() const { return m_text; }
    QLabel* pictureView() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void decodePicture();

    QStackedLayout* m_stack;
    QTextEdit* m_text;
    QLabel* m_picture;
    std::optional<AttributedText> m_shownText;
    std::optional<ClipPicture> m_shownPicture;
    bool m_showingPicture = false;
    QSize m_decodedFor;
    int m_generation = 0;
};
