#include "editors/ai/AiChatView.h"

#include "foundation/controls/EditingShortcuts.h"

#include <QChildEvent>
#include <QKeyEvent>

namespace {

// The page action of an editing chord: Ctrl with V, C or X alone.
std::optional<QWebEnginePage::WebAction> editingAction(const QKeyEvent* event)
{
    switch (editingShortcutFor(event)) {
    case EditingShortcut::Paste:
        return QWebEnginePage::Paste;
    case EditingShortcut::Copy:
        return QWebEnginePage::Copy;
    case EditingShortcut::Cut:
        return QWebEnginePage::Cut;
    default:
        return std::nullopt;
    }
}

} // namespace

bool AiChatView::handleEditShortcut(const QKeyEvent* event)
{
    const std::optional<QWebEnginePage::WebAction> action = editingAction(event);
    if (!action)
        return false;
    triggerPageAction(*action);
    return true;
}

bool AiChatView::event(QEvent* event)
{
    // The keys go to the widget the page is drawn in, a child made by the
    // engine: watch it.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool AiChatView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Ours before any shortcut of the window.
        if (editingAction(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (handleEditShortcut(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}
