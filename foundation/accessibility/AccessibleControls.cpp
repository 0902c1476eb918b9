#include "foundation/accessibility/AccessibleControls.h"

#include "foundation/accessibility/AccessibleCheckList.h"
#include "foundation/accessibility/AccessibleComboBox.h"
#include "foundation/accessibility/AccessibleNotice.h"
#include "foundation/accessibility/AccessibleShownRows.h"
#include "foundation/accessibility/AccessibleToggleButton.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/controls/CheckListTable.h"
#include "foundation/controls/SearchableListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSplitter>

namespace {

QAccessibleInterface* controlInterface(const QString&, QObject* object)
{
    if (auto* notice = qobject_cast<SpokenNotice*>(object))
        return new AccessibleNotice(notice);
    if (qobject_cast<QCheckBox*>(object) || qobject_cast<QRadioButton*>(object))
        return new AccessibleToggleButton(static_cast<QAbstractButton*>(object));
    if (auto* box = qobject_cast<QComboBox*>(object); box && !box->isEditable())
        return new AccessibleComboBox(box);
    if (auto* table = qobject_cast<CheckListTable*>(object))
        return new AccessibleCheckList(table);
    if (auto* list = qobject_cast<SearchableListView*>(object))
        return new AccessibleShownRows(list);
    // The toolkit makes a split view's divider a "grip", which the bus only
    // knows as "unknown": it is the separator between the two sides.
    if (auto* divider = qobject_cast<QSplitterHandle*>(object))
        return new QAccessibleWidget(divider, QAccessible::Separator);
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    QAccessible::installFactory(controlInterface);
}
