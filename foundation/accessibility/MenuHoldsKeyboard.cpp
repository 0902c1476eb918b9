#include "foundation/accessibility/MenuHoldsKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

MenuHoldsKeyboard* g_filter = nullptr;

// A window of our widgets: a focus change of its own tells the bus of its
// activity and does nothing else (its widgets hear of it from the
// application).
bool isWidgetsWindow(const QWindow* window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* widget) {
        return widget->windowHandle() == window;
    });
}

// Whether the window's focus change, now, is kept from the bus.
bool keepsQuiet(const QWindow* window)
{
    return window->type() != Qt::Popup && QApplication::activePopupWidget() &&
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
    if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) ||
        !watched->isWindowType())
        return false;
    return keepsQuiet(static_cast<QWindow*>(watched));
}
