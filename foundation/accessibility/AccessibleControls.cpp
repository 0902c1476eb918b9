#include "foundation/accessibility/AccessibleControls.h"

#include "foundation/accessibility/AccessibleCheckList.h"
#include "foundation/accessibility/AccessibleComboBox.h"
#include "foundation/accessibility/AccessibleNotice.h"
#include "foundation/accessibility/AccessibleShownRows.h"
#include "foundation/accessibility/AccessibleTabBar.h"
#include "foundation/accessibility/AccessibleToggleButton.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/controls/CheckListTable.h"
#include "foundation/controls/SearchableListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

// A plain widget: a frame while it is a window (a dialog's, for a dialog), as
// any program's window is, else a filler. The toolkit makes every plain
// widget a "filler", the preferences, the emoji picker and the clip
// browser too. Its role is asked as it is: a widget made without a parent
// is a window until it is placed in another one.
class PlainWidget : public QAccessibleWidget {
public:
    explicit PlainWidget(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        if (widget()->isWindow()) {
            switch (widget()->windowType()) {
            case Qt::Window:
            case Qt::Tool:
                return QAccessible::Window;
            case Qt::Dialog:
                return QAccessible::Dialog;
            default:
                break;
            }
        }
        return QAccessible::Client;
    }
};

bool hasMenu(const QAbstractButton* button)
{
    if (const auto* push = qobject_cast<const QPushButton*>(button))
        return push->menu() != nullptr;
    if (const auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->menu() != nullptr;
    return false;
}

QAccessibleInterface* controlInterface(const QString& className, QObject* object)
{
    if (auto* notice = qobject_cast<SpokenNotice*>(object))
        return new AccessibleNotice(notice);
    if (qobject_cast<QCheckBox*>(object) || qobject_cast<QRadioButton*>(object))
        return new AccessibleToggleButton(static_cast<QAbstractButton*>(object));
    // A button that stays pressed while its thing is on (a pane shown, bold
    // type) toggles as a check box does.
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && button->isCheckable() && !hasMenu(button))
        return new AccessibleToggleButton(button);
    if (auto* box = qobject_cast<QComboBox*>(object); box && !box->isEditable())
        return new AccessibleComboBox(box);
    if (auto* table = qobject_cast<CheckListTable*>(object))
        return new AccessibleCheckList(table);
    if (auto* list = qobject_cast<SearchableListView*>(object))
        return new AccessibleShownRows(list);
    if (auto* bar = qobject_cast<QTabBar*>(object))
        return new AccessibleTabBar(bar);
    // The toolkit makes a split view's divider a "grip", which the bus only
    // knows as "unknown": it is the separator between the two sides.
    if (auto* divider = qobject_cast<QSplitterHandle*>(object))
        return new QAccessibleWidget(divider, QAccessible::Separator);
    // A stack of pages only holds the page that shows, as a plain widget
    // holds its parts: the toolkit makes it a "layered pane", which a screen
    // reader says on the way into anything in it ("layered pane Search
    // clips text").
    if (auto* stack = qobject_cast<QStackedWidget*>(object))
        return new QAccessibleWidget(stack, QAccessible::Client);
    // Asked once the widget's own classes gave no interface: a widget
    // nothing else describes.
    if (auto* plain = qobject_cast<QWidget*>(object);
        plain && className == QLatin1String("QWidget"))
        return new PlainWidget(plain);
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    QAccessible::installFactory(controlInterface);
}
