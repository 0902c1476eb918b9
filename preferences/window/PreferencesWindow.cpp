#include "preferences/window/PreferencesWindow.h"

#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/x11/AllDesktops.h"
#include "preferences/window/PaneDescriptions.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesToolBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window's background: white at 0.99.
const QColor kBackground = QColor::fromRgbF(0.99f, 0.99f, 0.99f);

} // namespace

PreferencesWindow::PreferencesWindow(DesktopApplications* desktopApps, QObject* parent)
    : QObject(parent), m_desktopApps(desktopApps)
{}

PreferencesWindow::~PreferencesWindow()
{
    delete m_window;
}

void PreferencesWindow::setPaneFactory(int index, PaneFactory factory)
{
    if (!paneDescription(index))
        return;
    m_factories[size_t(index)] = std::move(factory);
    if (m_toolBar)
        m_toolBar->setPaneAvailable(index, hasPane(index));
}

bool PreferencesWindow::hasPane(int index) const
{
    return paneDescription(index) && (m_panes[size_t(index)] || bool(m_factories[size_t(index)]));
}

QWidget* PreferencesWindow::window()
{
    if (!m_window)
        buildWindow();
    return m_window;
}

bool PreferencesWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

void PreferencesWindow::buildWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("PreferencesWindow"));
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, kBackground);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->installEventFilter(this);
    // Escape and Ctrl+W close it, as they close a dialog.
    closeOnKeys(m_window, ClosingKeys::CtrlWAndEscape);

    m_layout = new QVBoxLayout(m_window);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_toolBar = new PreferencesToolBar(m_window);
    m_layout->addWidget(m_toolBar);
    for (int index = 0; index < PreferencesToolBar::kButtonCount; ++index)
        m_toolBar->setPaneAvailable(index, hasPane(index));
    connect(m_toolBar, &PreferencesToolBar::paneRequested, this,
            &PreferencesWindow::toolBarItemTapped);
    // From anywhere in the window, as in other preference windows: Ctrl+Tab
    // and Ctrl+Page Down go to the next pane, Ctrl+Shift+Tab and Ctrl+Page Up
    // to the one before.
    const auto paneKeys = [this](const QList<QKeySequence>& keys, int steps) {
        auto* shortcut = new QShortcut(m_window);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, [this, steps] { stepPane(steps); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
                [this, steps] { stepPane(steps); });
    };
    paneKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    paneKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
              QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);

    // System first; the first pane there is while System isn't.
    int first = PrefsPane::System;
    while (first < PrefsPane::Count && !hasPane(first))
        ++first;
    toolBarItemTapped(first);
}

PreferencesPane* PreferencesWindow::pane(int index)
{
    if (!paneDescription(index))
        return nullptr;
    QPointer<PreferencesPane>& slot = m_panes[size_t(index)];
    if (!slot && m_factories[size_t(index)]) {
        slot = m_factories[size_t(index)]();
        if (slot && m_window) {
            slot->hide();
            slot->setParent(m_window);
        }
    }
    return slot;
}

void PreferencesWindow::toolBarItemTapped(int index)
{
    const PaneDescription* description = paneDescription(index);
    if (!description || !hasPane(index))
        return;
    window();
    PreferencesPane* selected = pane(index);
    if (!selected)
        return;
    // A pane with a view of another kind (the About page's web view) makes
    // the toolkit replace the native window; the new one is placed where the
    // window stands now, not where the window manager would put a new one.
    const bool shown = m_window->isVisible();
    const QPoint topLeft = m_window->pos();
    if (shown)
        m_window->move(topLeft);
    m_toolBar->select(index);
    m_window->setWindowTitle(QString(description->title));

    // Every pane's view leaves the window, then the selected one comes back
    // in, so it reads its settings again.
    for (const QPointer<PreferencesPane>& other : m_panes) {
        if (!other)
            continue;
        m_layout->removeWidget(other);
        other->hide();
    }
    if (selected->parentWidget() != m_window)
        selected->setParent(m_window);
    selected->prepareToShow();
    m_layout->addWidget(selected);
    selected->show();
    m_selected = index;
    // The layout fixes the window's size to the toolbar over the pane; the
    // window keeps its top-left corner.
    m_layout->activate();
    if (shown && m_window->pos() != topLeft)
        m_window->move(topLeft);
}

void PreferencesWindow::stepPane(int steps)
{
    const int index = m_toolBar ? m_toolBar->neighbour(steps, true) : -1;
    if (index < 0)
        return;
    toolBarItemTapped(index);
    // The keyboard goes to the pane's button, which says which pane it is.
    if (QToolButton* button = m_toolBar->button(m_selected))
        button->setFocus(Qt::TabFocusReason);
}

void PreferencesWindow::showWindow()
{
    window();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    showOnAllDesktops(m_window->windowHandle());
}

void PreferencesWindow::showPane(int index, int tab)
{
    showWindow();
    if (!hasPane(index)) {
        const PaneDescription* description = paneDescription(index);
        qWarning().noquote() << QStringLiteral("Tessarine: the %1 preferences are not available "
                                               "in this version.")
                                    .arg(description ? QString(description->label)
                                                     : QString::number(index));
        return;
    }
    toolBarItemTapped(index);
    if (tab < 0)
        return;
    if (QTabWidget* tabs = pane(index)->tabView(); tabs && tab < tabs->count())
        tabs->setCurrentIndex(tab);
}

void PreferencesWindow::closeWindow()
{
    if (m_window && m_window->isVisible())
        m_window->close();
}

bool PreferencesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        windowClosing();
    return QObject::eventFilter(watched, event);
}

void PreferencesWindow::windowClosing()
{
    // The field being edited gives up the focus, which commits its text.
    if (QWidget* editing = m_window->focusWidget())
        editing->clearFocus();
    if (!m_desktopApps)
        return;
    if (const auto previous = m_desktopApps->lastForeignApplication())
        m_desktopApps->activateApplication(*previous);
}
