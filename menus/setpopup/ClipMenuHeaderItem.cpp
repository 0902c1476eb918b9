#include "menus/setpopup/ClipMenuHeaderItem.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The row's view: a centred bold title that chooses its item when clicked.
// The title is a label inside the row, placed by the row's layout: a
// label's own contents margins are its frame's, reset whenever it is
// polished.
class ClipMenuHeaderView : public QWidget {
public:
    ClipMenuHeaderView(const QString& text, QWidgetAction* action, QWidget* parent)
        : QWidget(parent), m_action(action)
    {
        auto* label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        // The name starts below the icon that reaches into the menu.
        layout->setContentsMargins(12, ClipMenuHeaderItem::kIconReach + 4, 12, 6);
        layout->addWidget(label);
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
