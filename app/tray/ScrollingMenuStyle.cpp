#include "app/tray/ScrollingMenuStyle.h"

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_Menu_Scrollable)
        return m_scrollable ? 1 : 0;
    // Alt held over a clip row is an Alt+click in the making (it opens the
    // clip in the clip manager): pressing the key must not close the menu.
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
