#include "foundation/accessibility/FocusedTab.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

namespace {

void tellCurrentTab(QTabBar* bar)
{
    if (!QAccessible::isActive() || !bar->hasFocus() || bar->currentIndex() < 0)
        return;
    QAccessibleEvent focus(bar, QAccessible::Focus);
    focus.setChild(bar->currentIndex());
    QAccessible::updateAccessibility(&focus);
}

class CurrentTabOnFocus : public QObject {
public:
    explicit CurrentTabOnFocus(QTabBar* bar) : QObject(bar), m_bar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The toolkit tells the bus that the bar has the focus once it has
        // taken it: the tab is told after that. A click says the tab it
        // reaches itself.
        if (watched == m_bar && event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
            QPointer<QTabBar> bar(m_bar);
            QTimer::singleShot(0, m_bar, [bar] {
                if (bar)
                    tellCurrentTab(bar);
            });
        }
        return false;
    }

private:
    QTabBar* m_bar;
};

} // namespace

void tellCurrentTabOnFocus(QTabBar* bar)
{
    bar->installEventFilter(new CurrentTabOnFocus(bar));
}
