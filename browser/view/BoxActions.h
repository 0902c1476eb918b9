#pragma once

#include "browser/model/BrowserClip.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/common/ClipReadOnWorker.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPoint>

#include <functional>

class QMimeData;
class TemporaryFiles;

// What a clip box asks of the browser around it. Each hook may be unset;
// its gesture then does nothing.
struct BoxActions {
    // A click on the card: paste the clip (and close the browser when so set).
    std::function<void(const BrowserClip&)> paste;
    // The clip's action menu at the pointer.
    std::function<void(const BrowserClip&, const QPoint& globalPos)> showActionMenu;
    // The trigger or title row: the clip in the clip manager.
    std::function<void(const BrowserClip&)> openInClipManager;
    // The data a drag of the box carries; null: no drag.
    std::function<QMimeData*(const BrowserClip&)> dragData;
    // The icon of the clip's source application.
    std::function<QIcon(const QString& appURL)> appIcon;
};

namespace ClipBox {

// The box colours, by counter mod 7: yellow, orange, red, purple, blue,
// cyan, green.
const QList<QColor>& colours();
QColor colourFor(qint64 counter);

// A click with Super alone, or any right click, opens the action menu.
bool opensActionMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// The clip as the action menu works on it: its kind, data, text, set and
// creation date (now when it has none); the picture only for "Image" clips.
// The text of a clip too large to read here is read, by the action that
// needs it, on a worker with a store connection from openReader (unset:
// where the action runs).
ClipActionTarget menuTarget(const BrowserClip& clip,
                            const ClipReadOnWorker::OpenReader& openReader = {});

// What dragging a box hands over, one representation: the RTF, else the
// plain text of a "Text" clip; a PNG file (new, in the private temporary
// folder) of an "Image" clip; the address of a "URL" clip; otherwise an
// empty text. A picture that gives no bitmap drags the rendered picture, or
// the empty text when there is none. Never null.
QMimeData* dragData(const BrowserClip& clip, TemporaryFiles* files);

} // namespace ClipBox
