/*
 * Offers the clip to the store, then empties the scratch whether or not it was taken; a null or
 * other pasteboard fails the cast.
 */
#include "store/folders/ImportClipAndClearPasteboard.h"

#include "platform/pasteboard/InProcessPasteboard.h"
#include "store/controller/ClipsDBController.h"

bool importClipAndClearPasteboard(ClipsDBController& store, const QVariantMap& clip,
                                  Pasteboard* scratch)
{
    const bool imported = store.importClip(clip);
    if (auto* privatePasteboard = qobject_cast<InProcessPasteboard*>(scratch))
        privatePasteboard->clearContents();
    return imported;
}
