#include "clipmanager/detail/ClipTextSaving.h"

#include "clipmanager/content/ClipManagerState.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "store/controller/ClipsDBController.h"

#include <QDebug>

bool saveClipText(ClipManagerState& state, ClipsDBController& store)
{
    if (!state.clipText.changed || !state.editedClip)
        return false;
    // Copies: the write below rebuilds the state's records.
    const ClipRef target = *state.editedClip;
    const AttributedText text = state.clipText.text;
    state.clipText.changed = false;

    const std::optional<ClipsDB> stored =
        target.storeId != 0 ? store.clip(target.storeId) : std::nullopt;
    if (!stored || !stored->hasDataDictionary()) {
        qWarning().noquote() << QStringLiteral(
                                    "The edited clip of \"%1\" is no longer stored; its edit "
                                    "is not saved")
                                    .arg(target.clipsetName);
        return false;
    }
    ClipDictionary dictionary = stored->clipDictionary();
    const QString plainType(PasteboardType::String);
    const QString rtfType(PasteboardType::RTF);
    const bool hasRtf = dictionary.contains(rtfType);
    if (dictionary.contains(plainType) || !hasRtf)
        dictionary.insert(plainType, text.string().toUtf8());
    if (hasRtf)
        dictionary.insert(rtfType, text.toRtf());
    store.updateClipContent(target.storeId, dictionary, text.string());
    return true;
}
