#include "menus/common/ClipMenuTag.h"

#include <QAction>
#include <QVariant>

namespace {
// Shared with the main controller's own menu items.
constexpr const char* kTagProperty = "tessarineMenuTag";
} // namespace

void setClipMenuTag(QAction* item, int tag)
{
    item->setProperty(kTagProperty, tag);
}

int clipMenuTag(const QAction* item)
{
    return item ? item->property(kTagProperty).toInt() : 0;
}
