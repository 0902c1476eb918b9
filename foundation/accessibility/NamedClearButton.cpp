#include "foundation/accessibility/NamedClearButton.h"

#include <QAction>
#include <QLineEdit>

void enableNamedClearButton(QLineEdit* field)
{
    if (!field)
        return;
    field->setClearButtonEnabled(true);
    // The toolkit's button shows the text of the action it makes for it.
    const QList<QAction*> actions = field->findChildren<QAction*>(
        QStringLiteral("_q_qlineeditclearaction"), Qt::FindDirectChildrenOnly);
    for (QAction* clear : actions) {
        if (clear->text().isEmpty())
            clear->setText(QStringLiteral("Clear"));
    }
}
