#include "clipmanager/panes/KeyboardMenu.h"

#include "menus/common/AccessibleClipRow.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

void execFromKeyboard(QMenu& menu, const QPoint& at)
{
    // Once the menu shows, inside its own event loop.
    QPointer<QMenu> shown(&menu);
    QTimer::singleShot(0, &menu, [shown] { AccessibleClipRow::highlightFirstItem(shown); });
    menu.exec(at);
}
