#include "foundation/accessibility/FocusFirst.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// The one order of the application (the bridge takes a plain function).
FocusFirst* g_order = nullptr;
// The handler that was there before, if any.
QAccessible::UpdateHandler g_before = nullptr;

// A widget whose text is typed in: a line edit, a text editor.
bool isField(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && accessible->textInterface() && accessible->state().editable;
}

bool isCaretOrSelection(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

} // namespace

FocusFirst::FocusFirst(QObject* parent) : QObject(parent) {}

void FocusFirst::install()
{
    if (g_order)
        return;
    g_order = new FocusFirst(qApp);
    qApp->installEventFilter(g_order);
    g_before = QAccessible::installUpdateHandler(&FocusFirst::update);
    // Gone with the application: the bridge has its own way again.
    QObject::connect(g_order, &QObject::destroyed, [] {
        QAccessible::installUpdateHandler(g_before);
        g_order = nullptr;
    });
}

bool FocusFirst::eventFilter(QObject* watched, QEvent* event)
{
    // The application's focus widget is the field already; it moves its
    // caret and selection as it handles this event, and the bus hears of
    // the focus once it has.
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType() || !QAccessible::isActive())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!isField(widget))
        return false;
    if (m_taking)
        tellWaiting();
    m_taking = widget;
    // Should the focus never be told, what waits goes at the next turn.
    QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(widget)] {
        if (m_taking && m_taking == field)
            tellWaiting();
    });
    return false;
}

void FocusFirst::update(QAccessibleEvent* event)
{
    if (g_order && g_order->keeps(event))
        return;
    pass(event);
    if (g_order && g_order->m_taking && event->type() == QAccessible::Focus &&
        event->object() == g_order->m_taking)
        g_order->tellWaiting();
}

void FocusFirst::pass(QAccessibleEvent* event)
{
    if (g_before) {
        g_before(event);
        return;
    }
    // A table's interface has taken its model's change before any handler
    // is called, and the bus takes nothing of it: told again, the
    // interface would take the change twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FocusFirst::update);
}

bool FocusFirst::keeps(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (!isCaretOrSelection(type))
        return false;
    auto* widget = qobject_cast<QWidget*>(event->object());
    if (!widget)
        return false;
    // The keys don't go there: no screen reader reads it.
    if (!widget->hasFocus())
        return true;
    if (widget != m_taking)
        return false;
    if (!m_waiting.contains(type))
        m_waiting.append(type);
    return true;
}

void FocusFirst::tellWaiting()
{
    const QPointer<QWidget> field = std::exchange(m_taking, nullptr);
    const QList<QAccessible::Event> waiting = std::exchange(m_waiting, {});
    if (!field || !field->hasFocus() || waiting.isEmpty())
        return;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (!text)
        return;
    // Told as they are now, in the order they came.
    for (const QAccessible::Event type : waiting) {
        if (type == QAccessible::TextCaretMoved) {
            QAccessibleTextCursorEvent moved(field, text->cursorPosition());
            pass(&moved);
        } else {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selected(field, start, end);
            pass(&selected);
        }
    }
}
