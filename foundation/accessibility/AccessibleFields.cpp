#include "foundation/accessibility/AccessibleFields.h"

#include "foundation/accessibility/AccessibleLineEdit.h"
#include "foundation/accessibility/FocusFirst.h"
#include "foundation/accessibility/RefusedKeyFilter.h"

#include <QLineEdit>

namespace {

QAccessibleInterface* fieldInterface(const QString&, QObject* object)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    // A spin box's field is told through the spin box, as the toolkit does.
    if (!field || field->objectName() == QLatin1String("qt_spinbox_lineedit"))
        return nullptr;
    return new AccessibleLineEdit(field);
}

} // namespace

void installAccessibleFields()
{
    QAccessible::installFactory(fieldInterface);
    FocusFirst::install();
    RefusedKeyFilter::install();
}
