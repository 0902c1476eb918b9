#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

class QAction;
class QMenu;

// How the status menus make their clip rows. The shell lays the menus out,
// numbers and orders the rows; the rows themselves (their look, previews and
// per-clip actions) belong to the clip menus, which plug their own maker in
// here. Until then PlainClipMenuRows makes plain rows with the same titles
// and clicks.
class ClipMenuRows {
public:
    virtual ~ClipMenuRows() = default;

    // A row for the clip, owned by the menu it will be added to. tag is the
    // row's number; colour its background (transparent: none).
    virtual QAction* makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu) = 0;
    // The number shown on the row ("3", "2.5").
    virtual void setNumberLabel(QAction* row, const QString& label) = 0;
    // The text the row shows, for sorting and filtering.
    virtual QString clipTitle(const QAction* row) const = 0;
    // Whether the item is a clip row made here.
    virtual bool isClipRow(const QAction* item) const = 0;
    // The per-clip action submenu of a row, made now; null when rows have none.
    virtual QMenu* makeContextSubmenu(QAction* row, QMenu* parent) = 0;
    // The filter row at the top of a status menu (tag -3).
    virtual QAction* makeFilterItem(QMenu* menu) = 0;
    // The row's text on one line, cut to the clip width (for plain menus).
    virtual QString fittedTitle(const QAction* row) const = 0;
    // Gives every clip row of the menu and its submenus with a tag above 0
    // the width.
    virtual void applyClipsMaxWidth(QMenu* menu, int width) = 0;
    // The newest clips of a clip set when the maker has read them already,
    // away from the GUI thread (enough for a submenu's rows); none: the main
    // controller reads them itself.
    virtual std::optional<std::vector<Clip>> preparedClips(const ClipSet& clipSet)
    {
        Q_UNUSED(clipSet);
        return std::nullopt;
    }
};
