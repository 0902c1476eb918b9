#pragma once

#include "menus/common/ClipMenuServices.h"
#include "menus/common/TriggerTitle.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "menus/popup/PopupClipRow.h"
class LinkPreviewCard;
class PopupFrame;
class SubMenu;

// The view of one clip row of the pop-up paste menu ("Paste From Clip Set"):
// the row's title (or a thumbnail) with its number at the right end, over the
// row's colour, with a highlight it paints itself. It does what the user does
// with the row:
//  - resting on it with Shift held shows its preview card (the picture, the
//    rendered text, or the linked page) 0.2 s later, beside the row;
//  - a click pastes the clip (Ctrl: its text as plain text; Alt: opens it in
//    the clip manager; Shift on a link row: opens the link);
//  - a right click, a click with Super held, or entering it with Super held
//    opens its context submenu: the per-clip actions and "Delete".
class PopupClipRowView : public QWidget {
    Q_OBJECT
public:
    enum Kind { TextRow = 1, ImageRow = 2, LinkRow = 3 };
    static constexpr int kTextRowHeight = 23;
    static constexpr int kImageRowHeight = 40;
    static constexpr int kThumbnailSide = 36;
    // The delay before a preview shows once the pointer rests on the row.
    static constexpr double kPreviewDelay = 0.2;

    PopupClipRowView(const QRect& frame, int kind, ClipMenuServices* services,
                     QWidget* parent = nullptr);
    ~PopupClipRowView() override;

    // --- Fields ---------------------------------------------------------
    ClipActionTarget menuActionHelper;
    int menuType = 1;
    bool isShowImgPreview = false;
    bool isShowURLPreview = false;
    QString destPathOpenWith;
    QColor bgColor = Qt::transparent;
    bool isSelected = false;
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // The row's title field, thumbnail and number label.
    QString titleText() const { return m_title; }
    void setTitleText(const QString& text);
    void setTitle(const TriggerTitle& title);
    QImage thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QImage& image);
    QString hotkeyText() const { return m_hotkey; }
    void setHotkeyText(const QString& text);

    // Prepares the preview card of the picture (nothing unless
    // isShowImgPreview is set); the card is made when first shown.
    void setUpImagePreview(const QImage& image);
    // Prepares the preview card of the link in the title (nothing unless
    // isShowURLPreview is set).
    void setUpURLPreview();
    PopupFrame* popover() const { return m_popover.get(); }

    // What the pointer does over the row.
    void mouseEntered(Qt::KeyboardModifiers modifiers);
    void mouseExited();
    void showImagePreviewIfHovered();
    void showLinkPreviewIfHovered();
    // A click with the given modifiers.
    void mousePressed(Qt::KeyboardModifiers modifiers);
    // Builds the context submenu and opens it.
    void rightMousePressed();
    // The same from the keyboard (or a screen reader): the submenu opens
    // with its first item highlighted.
    void openActionMenuFromKeyboard();
    void deleteClicked();
    // The row's other commands: its clip into "Favorites", its text into the
    // text editor, the clip opened in the clip manager.
    void copyToFavoritesClicked();
    void openInTextEditClicked();
    void openInClipManagerClicked();

    PopupClipRow* item() const { return m_item; }
    void setItem(PopupClipRow* item) { m_item = item; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void detachSubmenu();
    void closePopover();
    void makeImageCard();
    bool submenuOpen() const;

    ClipMenuServices* m_services;
    QPointer<PopupClipRow> m_item;
    QSize m_size;
    bool m_highlighted = false;
    QString m_title;
    std::optional<TriggerTitle> m_colouredTitle;
    QImage m_thumbnail;
    QString m_hotkey;
    std::unique_ptr<PopupFrame> m_popover;
    QPointer<LinkPreviewCard> m_card;
    QImage m_previewImage;
};
