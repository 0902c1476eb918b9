/*
 * Keeps the tag as a dynamic property of the action; hasMenuTag tells a missing tag from row 0's.
 */
#include "app/tray/MenuTags.h"

#include <QAction>
#include <QVariant>

namespace {
constexpr const char* kTagProperty = "tessarineMenuTag";
}

void setMenuTag(QAction* item, int tag)
{
    item->setProperty(kTagProperty, tag);
}

int menuTag(const QAction* item)
{
    return item->property(kTagProperty).toInt();
}

bool hasMenuTag(const QAction* item)
{
    return item->property(kTagProperty).isValid();
}
