#include "browser/window/ClipBrowserWindow.h"

#include "browser/state/ClipBrowserState.h"
#include "browser/view/ClipBoxView.h"
#include "browser/view/ClipBrowserView.h"
#include "foundation/controls/WindowCloseKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// How long the window manager's moves settle before the window is put back.
constexpr int kPlacementSettleMs = 150;
// How often it is put back at most, and for how long after it was placed.
constexpr int kPlacementRetries = 2;
constexpr int kPlacementWatchMs = 2000;
} // namespace

ClipBrowserWindow::ClipBrowserWindow(ClipBrowserState& state,
                                     std::function<void(bool)> setKeyIsDown, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_state(state),
      m_setKeyIsDown(std::move(setKeyIsDown))
{
    setObjectName(QStringLiteral("ClipBrowserWindow"));
    setWindowTitle(QStringLiteral("Clip Browser"));
    closeOnKeys(this, ClosingKeys::CtrlW);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The placements decide the window's size, whatever its content asks.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_placementCheck.setSingleShot(true);
    m_placementCheck.setInterval(kPlacementSettleMs);
    connect(&m_placementCheck, &QTimer::timeout, this, &ClipBrowserWindow::placeAgainIfMoved);
}

ClipBrowserWindow::~ClipBrowserWindow()
{
    removeFilter();
}

void ClipBrowserWindow::setView(ClipBrowserView* view)
{
    m_view = view;
    layout()->addWidget(view);
}

void ClipBrowserWindow::setFrontmost(bool frontmost)
{
    if (testAttribute(Qt::WA_WState_Created) && windowHandle()) {
        // Changing the hint of a shown window recreates nothing on X11 but
        // needs the window shown again.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, frontmost);
        if (visible)
            show();
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, frontmost);
}

void ClipBrowserWindow::place(const QRect& frame)
{
    m_placement = frame;
    m_placedAgain = 0;
    m_placedAt.start();
    applyPlacement();
}

void ClipBrowserWindow::applyPlacement()
{
    if (!m_placement)
        return;
    // The frame's corner, not the client's: the window has no frame, so both
    // are one, and every window manager takes this corner as it stands.
    resize(m_placement->size());
    move(m_placement->topLeft());
}

void ClipBrowserWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placementMayHaveChanged();
}

void ClipBrowserWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placementMayHaveChanged();
}

void ClipBrowserWindow::placementMayHaveChanged()
{
    if (!m_placement || !isVisible() || geometry() == *m_placement)
        return;
    if (m_placedAt.elapsed() > kPlacementWatchMs) {
        m_placement.reset();
        return;
    }
    m_placementCheck.start();
}

void ClipBrowserWindow::placeAgainIfMoved()
{
    if (!m_placement || !isVisible() || geometry() == *m_placement)
        return;
    if (m_placedAgain >= kPlacementRetries) {
        m_placement.reset();
        return;
    }
    ++m_placedAgain;
    applyPlacement();
}

void ClipBrowserWindow::installFilter()
{
    if (m_filtering)
        return;
    qApp->installEventFilter(this);
    m_filtering = true;
}

void ClipBrowserWindow::removeFilter()
{
    if (!m_filtering)
        return;
    qApp->removeEventFilter(this);
    m_filtering = false;
}

void ClipBrowserWindow::showEvent(QShowEvent* event)
{
    installFilter();
    QWidget::showEvent(event);
}

void ClipBrowserWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The toolkit tells the bus that the window took the focus once this
    // returns; the highlighted box, which has it for a screen reader, is
    // told after that.
    QTimer::singleShot(0, this, [this] {
        if (ClipBoxView* box = highlightedBox(); box && hasFocus())
            box->announceHighlight();
    });
}

void ClipBrowserWindow::closeEvent(QCloseEvent* event)
{
    removeFilter();
    QWidget::closeEvent(event);
    if (event->isAccepted() && !m_closedOnce) {
        m_closedOnce = true;
        Q_EMIT closed();
    }
}

bool ClipBrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    // An event offered to a widget and then to its parents is seen once for
    // each: setting the flag again changes nothing.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool superKey = key->key() == Qt::Key_Meta || key->key() == Qt::Key_Super_L ||
                          key->key() == Qt::Key_Super_R;
    // Super held, whatever else is: the screen-edge trigger is armed.
    const bool superDown =
        superKey ? type == QEvent::KeyPress : key->modifiers().testFlag(Qt::MetaModifier);
    if (m_setKeyIsDown && (superKey || type == QEvent::KeyPress))
        m_setKeyIsDown(superDown);
    return false;
}

void ClipBrowserWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_state.handleKeyDown(event->key()))
            event->ignore();
        else
            event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The highlighted box, as a click (Return) or a right click (the
        // Menu key, Shift+F10) on its card.
        if (ClipBoxView* box = highlightedBox();
            box && (event->key() != Qt::Key_F10 || event->modifiers() == Qt::ShiftModifier)) {
            event->accept();
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                box->paste();
            else
                box->openActionMenu();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    case Qt::Key_Escape:
        event->accept();
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

ClipBoxView* ClipBrowserWindow::highlightedBox() const
{
    if (!m_view)
        return nullptr;
    for (ClipBoxView* box : m_view->boxes()) {
        if (box->clip().isHighlightedClip)
            return box;
    }
    return nullptr;
}

void ClipBrowserWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle()) {
        // Where the user drags it, it stays.
        m_placement.reset();
        m_placementCheck.stop();
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
