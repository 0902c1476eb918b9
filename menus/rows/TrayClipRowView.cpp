/*
 * Paints one clip row and turns a mouse press on it into an action. The setters store what the row
 * shows and ask for a repaint; paintEvent then lays the row out afresh from that state, the number
 * first and the picture or text after it. handleClick picks one action from the button and the
 * held modifiers, carries it out through the row's item or the service hooks, and closes the open
 * menus at the end. Callbacks that may run later capture what they need and not the view, which
 * may be gone by then.
 */
#include "menus/rows/TrayClipRowView.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/common/WebURL.h"
#include "menus/rows/TrayClipRow.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Dispatch.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Horizontal layout in pixels. A number 18 wide ends at 10 + 18 = 28, so the text or picture
// starts at 33; text stops 5 short of the right edge.
constexpr int kNumberLeft = 10;
constexpr int kGap = 5;
constexpr int kRightMargin = 5;
// The Command-click paste waits until the menu has gone and the application
// underneath has the keyboard again.
constexpr double kPlainPasteDelay = 0.8;

// Measuring and drawing must share this font: a width taken from the regular font would let a bold
// number run into the text.
QFont numberFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

// Drops flags such as the keypad one, so that handleClick can compare with ==. Two held keys, say
// Ctrl and Shift, then equal none of its single-key cases and count as a plain click.
Qt::KeyboardModifiers clickModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

// The bound of 32 rounds ends the loop even if a popup refuses to close and stays the active one.
void closeOpenMenus()
{
    // The top popup first; each close may end the popups it opened.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// isImg is fixed here for the life of the view, and with it the row height. A picture row ignores
// the title passed in.
TrayClipRowView::TrayClipRowView(int width, const std::optional<Clip>& clip, int tag,
                                 const QString& title, bool isPicture, ClipMenuServices* services,
                                 QWidget* parent)
    : QWidget(parent), clip(clip), isImg(isPicture), m_services(services), m_width(width)
{
    setFocusPolicy(Qt::NoFocus);
    // Pointer moves reach the view and, unhandled, go on to the menu, which
    // moves its highlight.
    setMouseTracking(true);
    m_hotkeyLabel = QStringLiteral("%1.").arg(tag);
    if (!isImg)
        m_title = title;
    resize(sizeHint());
}

QSize TrayClipRowView::sizeHint() const
{
    return QSize(m_width, isImg ? kPictureRowHeight : kTextRowHeight);
}

// updateGeometry tells a surrounding layout that the hint changed, while resize applies the new
// width at once when there is no layout.
void TrayClipRowView::setRowWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    updateGeometry();
    resize(sizeHint());
}

void TrayClipRowView::setHotkeyLabel(const QString& text)
{
    m_hotkeyLabel = text;
    update();
}

// The colour ranges are offsets into the old text, so they go when the text is replaced.
void TrayClipRowView::setTitleText(const QString& text)
{
    m_title = text;
    m_colouredTitle.reset();
    update();
}

void TrayClipRowView::setTitle(const TriggerTitle& title)
{
    m_title = title.text;
    m_colouredTitle = title;
    update();
}

void TrayClipRowView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void TrayClipRowView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

TrayClipRow* TrayClipRowView::item() const
{
    return m_item;
}

// The view keeps a plain pointer and handleClick calls through it, so null must be set here before
// the item is destroyed.
void TrayClipRowView::setItem(TrayClipRow* item)
{
    m_item = item;
}

// Follows the current label: going from "9." to "10." moves the text to the right at the next
// paint.
int TrayClipRowView::numberWidth() const
{
    return QFontMetrics(numberFont(font())).horizontalAdvance(m_hotkeyLabel);
}

void TrayClipRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bounds = rect();
    if (bgColor.isValid() && bgColor.alpha() > 0)
        painter.fillRect(bounds, bgColor);

    const QPalette& colours = palette();
    QColor textColour = colours.color(QPalette::WindowText);
    if (m_highlighted) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(bounds.adjusted(5, 1, -5, -1)), 4, 4);
        painter.fillPath(highlight, colours.color(QPalette::Highlight));
        textColour = Qt::white;
    }

    painter.setPen(textColour);
    painter.setFont(numberFont(font()));
    const int numberRight = kNumberLeft + numberWidth();
    painter.drawText(QRect(kNumberLeft, 0, numberRight - kNumberLeft, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_hotkeyLabel);

    const int left = numberRight + kGap;
    if (isImg) {
        if (m_picture.isNull())
            return;
        // A 200 x 100 picture scales to 40 x 20 and is placed 10 below the top of the box, against
        // its left side. A smaller picture is scaled up in the same way.
        const QRect box(left, (bounds.height() - kPictureSide) / 2, kPictureSide, kPictureSide);
        const QSize shown = m_picture.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.left(), box.top() + (box.height() - shown.height()) / 2,
                           shown.width(), shown.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
        return;
    }

    painter.setFont(font());
    const QFontMetrics metrics(font());
    // In a row 300 wide whose text starts at 33, 300 - 5 - 33 = 262 pixels remain. A long label in
    // a narrow row can leave none, and then only the number shows.
    const int available = bounds.width() - kRightMargin - left;
    if (available <= 0)
        return;
    const QString shown = metrics.elidedText(singleLine(m_title), Qt::ElideRight, available);
    // A highlighted row is drawn in white only, as blue or red would be hard to read on the
    // highlight.
    if (!m_colouredTitle || m_highlighted) {
        painter.drawText(QRect(left, 0, available, bounds.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        return;
    }
    // The trigger title in blue and the trigger in red, then the text.
    const TriggerTitle& coloured = *m_colouredTitle;
    const int redEnd = coloured.redStart + coloured.redLength;
    // Blue is tested first and wins where the ranges overlap. With blueLength 4, redStart 4 and
    // redLength 3, characters 0 to 3 are blue, 4 to 6 red and the rest in the text colour.
    auto colourAt = [&](int index) {
        if (index < coloured.blueLength)
            return QColor(Qt::blue);
        if (index >= coloured.redStart && index < redEnd)
            return QColor(Qt::red);
        return textColour;
    };
    const int length = int(shown.size());
    int x = left;
    // Neighbouring characters of one colour are drawn as a single run, and x moves on by the width
    // of each run.
    for (int start = 0; start < length;) {
        const QColor colour = colourAt(start);
        int end = start + 1;
        while (end < length && colourAt(end) == colour)
            ++end;
        const QString part = shown.mid(start, end - start);
        painter.setPen(colour);
        painter.drawText(QRect(x, 0, left + available - x, bounds.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, part);
        x += metrics.horizontalAdvance(part);
        start = end;
    }
}

void TrayClipRowView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    handleClick(event->button(), event->modifiers());
}

void TrayClipRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press did the work; the release must not reach the menu.
    event->accept();
}

void TrayClipRowView::handleClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers pressed = clickModifiers(modifiers);
    // A right click, and a click with the Control key of the clip menus
    // (Super), open the context submenu.
    if (button == Qt::RightButton || (button == Qt::LeftButton && pressed == Qt::MetaModifier)) {
        // Returns without closing the menus, since the submenu opens from this row.
        if (m_item)
            m_item->showContextMenu();
        return;
    }
    if (button != Qt::LeftButton || !m_services)
        return;
    if (!clip || !clip->hasDataDictionary())
        return;
    ClipMenuHooks& hooks = m_services->hooks;

    if (pressed == Qt::ControlModifier) {
        // The clip's whole text, as plain text, once the menu has gone (and a
        // text of megabytes has been read on a worker).
        if (m_item && hooks.pastePlainText) {
            // The hook is copied because the text may arrive after this row has been deleted. The
            // delayed call is tied to qApp for the same reason: tied to the view, it would be
            // dropped with it.
            auto paste = hooks.pastePlainText;
            m_item->withFullText<QString>([](const QString& text) { return text; },
                                          [paste](const QString& text) {
                                              if (text.isEmpty())
                                                  return;
                                              Dispatch::mainAfter(kPlainPasteDelay, qApp,
                                                                  [paste, text] { paste(text); });
                                          });
        }
    } else if (pressed == Qt::AltModifier) {
        if (!clip->clipSetName().isNull() && clip->createdDate.isValid() && hooks.openClipInManager)
            hooks.openClipInManager(clip->clipSetName(), clip->createdDate);
    } else if (pressed == Qt::ShiftModifier) {
        // Only the clip's own link, and only a web one, is opened.
        if (m_item) {
            DesktopApplications* desktop = &m_services->desktopApps;
            m_item->withFullText<QUrl>(
                [](const QString& text) { return webURLFromText(text.trimmed()); },
                [desktop](const QUrl& url) {
                    if (url.isValid())
                        desktop->openUrl(url);
                });
        }
    } else {
        // The item's dictionary is preferred over the one in the view's own clip. If the
        // dictionary or the category is empty nothing is queued, yet the menus still close.
        const ClipDictionary dictionary =
            m_item ? m_item->clipDictionary() : clip->clipDictionary();
        if (!dictionary.isEmpty() && !clip->category.isEmpty() && hooks.queuePaste)
            hooks.queuePaste(dictionary, clip->category);
    }
    closeOpenMenus();
}
