/*
 * Shows one content widget in a floating frame next to another widget, without taking focus. The
 * content is set first, because placing the frame does nothing while there is none. Each placement
 * works out size and position afresh from the content, the anchor widget and its screen, so a
 * changed size takes effect at the next placement.
 */
#include "menus/preview/PopupFrame.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kGap = 4;
} // namespace

PopupFrame::PopupFrame(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("TessarinePopover"));
    // The 1 pixel margin keeps the content off the border that paintEvent() draws.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
}

PopupFrame::~PopupFrame() = default;

void PopupFrame::setContentWidget(QWidget* content)
{
    // Without this return, setting the current widget again would schedule it for deletion while
    // it is still shown.
    if (m_content == content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->setFocusPolicy(Qt::NoFocus);
        layout()->addWidget(m_content);
        m_content->show();
    }
}

void PopupFrame::showRelativeTo(QWidget* view, Qt::Edge preferredEdge)
{
    if (!view || !m_content)
        return;
    QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    adjustSize();
    QSize size = sizeHint();
    if (contentSize.isValid())
        size = size.expandedTo(contentSize + QSize(2, 2));
    size = size.boundedTo(visible.size());
    const QRect anchor(view->mapToGlobal(QPoint(0, 0)), view->size());
    // QRect::right() is the last pixel inside, hence the + 1: a row at x 100, 200 wide, has
    // right() 299 and puts the frame at 304.
    const int right = anchor.right() + 1 + kGap;
    const int left = anchor.left() - kGap - size.width();
    int x = preferredEdge == Qt::LeftEdge ? left : right;
    if (preferredEdge == Qt::LeftEdge && x < visible.left())
        x = right;
    else if (preferredEdge != Qt::LeftEdge && x + size.width() > visible.right() + 1)
        x = left;
    // If neither side has room, the frame is pushed back on screen and may cover part of the row.
    x = std::clamp(x, visible.left(), std::max(visible.left(), visible.right() + 1 - size.width()));
    int y = anchor.top() + anchor.height() / 2 - size.height() / 2;
    y = std::clamp(y, visible.top(), std::max(visible.top(), visible.bottom() + 1 - size.height()));
    setGeometry(QRect(QPoint(x, y), size));
    show();
    raise();
}

// Only hides the frame; the content stays for the next showing.
void PopupFrame::close()
{
    hide();
}

void PopupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
