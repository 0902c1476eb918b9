#pragma once

#include "clipmanager/model/ManagerClip.h"
#include "store/controller/ClipViewData.h"

#include <functional>

class QWidget;

// How the clip manager asks for the clip view and the clip editor window of
// the editors layer (which sits above it): the composition root sets both
// hooks for the run. A hook left unset gives nothing, and the caller goes on
// without it.
struct ClipEditorHooks {
    // A new widget, owned by `parent`, showing the stored clip as the clip
    // view decodes it: its title, kind and picture.
    std::function<QWidget*(const ClipViewData& clip, QWidget* parent)> makeClipView;
    // Opens the editor window on the stored clip's text, in front. Its Save
    // writes back into that clip; the window deletes itself when closed.
    // Returns the window.
    std::function<QWidget*(const ClipViewData& clip)> openClipEditor;
};

// The stored clip behind a clip manager record, as the editors take it: found
// by its stored id, with its set, creation date, category, hash and data.
inline ClipViewData clipViewData(const ManagerClip& clip)
{
    ClipViewData data;
    data.clipId = clip.storeId;
    data.clipDict = clip.dictionary();
    data.clipSetName = clip.clipSetName.value_or(QStringLiteral("History"));
    data.createdDate = clip.creationDate;
    data.category = clip.category.value_or(QString());
    data.hashKey = clip.hashKey.value_or(0);
    return data;
}
