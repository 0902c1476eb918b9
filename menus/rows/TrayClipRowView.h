#pragma once

#include "menus/common/TriggerTitle.h"
#include "store/model/Clip.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

class TrayClipRow;
struct ClipMenuServices;

// The view of one clip row of the status-item clip menus: a bold row number,
// then the row's text (led by the coloured trigger texts when they show) or
// its picture, over the row's background colour, with a rounded highlight
// while the row is the menu's highlighted row. It paints everything itself,
// so a menu of many rows is cheap to build.
//
// It also takes the clicks on the row (a menu item with a view of its own
// gets no menu action): a plain click queues the clip to be pasted when the
// menu has closed; Ctrl (the Command key of the clip menus) pastes the clip's
// text as plain text, Alt (Option) opens the clip in the clip manager, Shift
// opens the clip's web link. A right click, or a click with Super held (the
// Control-click of the clip menus), opens the row's context submenu.
class TrayClipRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextRowHeight = 23;
    static constexpr int kPictureRowHeight = 40;
    static constexpr int kPictureSide = 40;

    // width: the setting "ClipsMaxWidth"; title: the row text; isPicture: the
    // row shows a picture instead of text.
    TrayClipRowView(int width, const std::optional<Clip>& clip, int tag, const QString& title,
                    bool isPicture, ClipMenuServices* services, QWidget* parent = nullptr);

    // --- Fields ---------------------------------------------------------
    std::optional<Clip> clip;
    const bool isImg;
    QColor bgColor = Qt::transparent;
    bool isHighlighted() const { return m_highlighted; }

    // The row-number label ("12." for row 12).
    QString hotkeyLabel() const { return m_hotkeyLabel; }
    void setHotkeyLabel(const QString& text);
    // The row's text as the title field holds it (line breaks kept).
    QString titleText() const { return m_title; }
    void setTitleText(const QString& text);
    void setTitle(const TriggerTitle& title);
    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    void setRowWidth(int width);
    int rowWidth() const { return m_width; }

    // Draws the row highlighted or plain.
    void setHighlighted(bool highlighted);

    // The item that shows this view (null once it has gone).
    TrayClipRow* item() const;
    void setItem(TrayClipRow* item);

    // What a mouse press on the row does; see the class comment.
    void handleClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int numberWidth() const;

    ClipMenuServices* m_services;
    TrayClipRow* m_item = nullptr;
    int m_width;
    bool m_highlighted = false;
    QString m_hotkeyLabel;
    QString m_title;
    std::optional<TriggerTitle> m_colouredTitle;
    QImage m_picture;
};

// Closes every open menu, up to the top one (the whole menu the user opened).
void closeOpenMenus();
