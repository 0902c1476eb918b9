#include "menus/setpopup/ClipMenuHeaderItem.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The row's view: a centred bold title that chooses its item when clicked.
class ClipMenuHeaderView : public QLabel {
public:
    ClipMenuHeaderView(const QString& text, QWidgetAction* action, QWidget* parent)
        : QLabel(text, parent), m_action(action)
    {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setAlignment(Qt::AlignCenter);
        // The name starts below the icon that reaches into the menu.
        setContentsMargins(12, ClipMenuHeaderItem::kIconReach + 4, 12, 6);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The menu closes first, as it does for any chosen item.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->close();
        }
        m_action->trigger();
    }

private:
    QWidgetAction* m_action;
};

} // namespace

ClipMenuHeaderItem::ClipMenuHeaderItem(const QString& title, const QString& headerTitle,
                                       QObject* parent)
    : QWidgetAction(parent), m_headerTitle(headerTitle)
{
    setText(title);
}

QWidget* ClipMenuHeaderItem::createWidget(QWidget* parent)
{
    return new ClipMenuHeaderView(m_headerTitle, this, parent);
}
