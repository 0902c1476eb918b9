#include "menus/setpopup/ClipMenuHeaderItem.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The row's view: a centred bold title that chooses its item when clicked.
// The title is a label inside the row, placed by the row's layout: a
// label's own contents margins are its frame's, reset whenever it is
// polished. The menu draws no highlight over a row that is a widget of its
// own: the view draws it while the row is the menu's current one, which the
// arrow keys reach as any other row.
class ClipMenuHeaderView : public QWidget {
public:
    ClipMenuHeaderView(const QString& text, QWidgetAction* action, QWidget* parent)
        : QWidget(parent), m_action(action), m_label(new QLabel(text, this))
    {
        QFont bold = m_label->font();
        bold.setBold(true);
        m_label->setFont(bold);
        m_label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        // The name starts below the icon that reaches into the menu.
        layout->setContentsMargins(12, ClipMenuHeaderItem::kIconReach + 4, 12, 6);
        layout->addWidget(m_label);
        if (auto* menu = qobject_cast<QMenu*>(parent)) {
            m_menu = menu;
            connect(menu, &QMenu::hovered, this, &ClipMenuHeaderView::showCurrent);
            connect(menu, &QMenu::aboutToShow, this, &ClipMenuHeaderView::showCurrent);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isCurrent())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(QPalette::Active, QPalette::Highlight));
    }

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
    bool isCurrent() const { return m_menu && m_menu->activeAction() == m_action; }

    void showCurrent()
    {
        m_label->setForegroundRole(isCurrent() ? QPalette::HighlightedText : QPalette::WindowText);
        update();
    }

    QWidgetAction* m_action;
    QLabel* m_label;
    QMenu* m_menu = nullptr;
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
