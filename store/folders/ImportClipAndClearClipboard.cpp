#include "store/folders/ImportClipAndClearClipboard.h"

#include "platform/clipboard/InProcessClipboard.h"
#include "store/controller/ClipStore.h"

bool importClipAndClearPasteboard(ClipStore& store, const QVariantMap& clip,
                                  Pasteboard* scratch)
{
    const bool imported = store.importClip(clip);
    if (auto* privatePasteboard = qobject_cast<InProcessPasteboard*>(scratch))
        privatePasteboard->clearContents();
    return imported;
}
