#pragma once

#include "menus/records/AttributedText.h"
#include "menus/records/ClipPicture.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class StoredClipData;
class QStackedLayout;
class QTextEdit;

// What the detail column shows of the selected clip until the detail form
// takes its place: the text being edited, read-only, or the clip's picture
// fitted into the column (decoded off the GUI thread). A picture listed by
// its thumbnail is drawn from the thumbnail, at the size the whole picture
// would take in the column, also off the GUI thread: selecting it reads
// nothing more.
class ClipDetailPreview : public QWidget {
    Q_OBJECT
public:
    // The longest text shown; a longer one shows its start.
    static constexpr int kMaxShownCharacters = 200000;

    explicit ClipDetailPreview(QWidget* parent = nullptr);

    void showText(const AttributedText& text);
    void showPicture(const std::optional<ClipPicture>& picture);
    void showStoredPicture(const QByteArray& thumbnail, QSize pictureSize,
                           std::shared_ptr<StoredClipData> stored);

    QTextEdit* textView() const { return m_text; }
    QLabel* pictureView() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Draws the picture at the label's size on a worker.
    void decodePicture();
    void showPlaceholder();

    QStackedLayout* m_stack;
    QTextEdit* m_text;
    QLabel* m_picture;
    std::optional<AttributedText> m_shownText;
    std::optional<ClipPicture> m_shownPicture;
    std::shared_ptr<StoredClipData> m_stored;
    // The thumbnail of a picture listed by it (none while it awaits one).
    std::optional<ClipPicture> m_thumbnail;
    QSize m_storedSize;
    bool m_showingPicture = false;
    QSize m_decodedFor;
    int m_generation = 0;
};
