#pragma once

#include "browser/model/BrowserClip.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

struct BoxActions;
class CardThumbnails;

// One clip box of the browser's strip: a white card with a header bar in the
// box's colour naming the clip's kind and number, the clip's picture or text
// below it; above the card the source application's icon, below it (outside
// "History") the trigger and title rows. The card is enlarged while the
// pointer is over the box; the highlighted clip's box starts enlarged.
//
// A click on the card pastes, a right click or Super-click opens the action
// menu, a click on the trigger or title row opens the clip in the clip
// manager, a drag hands the clip over.
class ClipBoxView : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int width = 100;
        int height = 100;
        int zoomWidth = 120;
        int zoomHeight = 120;
        bool showAppIcon = false;
        bool showTrigger = false;
        bool showTitle = false;
        bool operator==(const Look&) const = default;
    };

    ClipBoxView(const BoxActions& actions, CardThumbnails& thumbnails, QWidget* parent = nullptr);
    ~ClipBoxView() override;

    // Shows the clip. A different clip, or the same clip with its highlight
    // changed, starts the box afresh (enlarged when highlighted).
    void setClip(const BrowserClip& clip, const Look& look);
    const BrowserClip& clip() const { return m_clip; }
    bool showPreview() const { return m_showPreview; }

    // The box's size for its card size and rows.
    static QSize boxSize(const Look& look, bool preview, bool history);

    // The parts of the box, in its own coordinates.
    QRect cardRect() const;
    QRect triggerRect() const;
    QRect titleRect() const;

    QSize sizeHint() const override;

    // The pointer entered (true) or left the box.
    void hoverChanged(bool hovering);

    // Tells a screen reader that the box is the highlighted one (as the
    // focus of the window's keyboard); done by itself when the highlight
    // arrives at the box in the active window.
    void announceHighlight();
    // What a click on the card does: pastes the clip.
    void paste();
    // What a right click on the card does, from the keyboard: the clip's
    // action menu beside the card, its first item highlighted.
    void openActionMenu();

Q_SIGNALS:
    // The box grew or shrank (the pointer entered or left it).
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize cardSize() const;
    bool showsRows() const;
    void paintCard(QPainter& painter, const QRect& card);
    void paintRow(QPainter& painter, const QRect& row, const QString& text);
    void startDrag();

    const BoxActions& m_actions;
    CardThumbnails& m_thumbnails;
    BrowserClip m_clip;
    Look m_look;
    QColor m_colour;
    bool m_showPreview = false;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragged = false;
};
