/*
 * Offers the clip to the store, then empties the scratch whether or not it was taken; a null or
 * other clipboard fails the cast.
 */
#include "store/folders/ImportClipAndClearClipboard.h"

#include "platform/clipboard/InProcessClipboard.h"
#include "store/controller/ClipImporter.h"

bool importClipAndClearClipboard(ClipImporter& store, const QVariantMap& clip,
                                 SystemClipboard* scratch)
{
    const bool imported = store.importClip(clip);
    if (auto* privateClipboard = qobject_cast<InProcessClipboard*>(scratch))
        privateClipboard->clearContents();
    return imported;
}
