#include "foundation/accessibility/MenuHoldsKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

MenuHoldsKeyboard* g_filter = nullptr;

// A window of our widgets: the loss of its focus tells the bus of its
// activity and does nothing else (its widgets hear of it from the
// application).
bool isWidgetsWindow(const QWindow* window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* widget) {
        return widget->windowHandle() == window;
    });
}

// Whether the window's loss of the focus, now, is kept from the bus: the
// focus has gone to a pop-up of ours.
bool keepsQuiet(const QWindow* window)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus && focus->type() == Qt::Popup && window->type() != Qt::Popup &&
           isWidgetsWindow(window);
}

} // namespace

MenuHoldsKeyboard::MenuHoldsKeyboard(QObject* parent) : QObject(parent) {}

void MenuHoldsKeyboard::install()
{
    if (g_filter)
        return;
    g_filter = new MenuHoldsKeyboard(qApp);
    qApp->installEventFilter(g_filter);
    QObject::connect(g_filter, &QObject::destroyed, [] { g_filter = nullptr; });
}

bool MenuHoldsKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut || !watched->isWindowType())
        return false;
    return keepsQuiet(static_cast<QWindow*>(watched));
}
