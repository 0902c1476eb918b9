/*
 * Carries the editor's pending text into the stored clip it belongs to. The flow is a row of
 * gates: flush the editor, copy what is needed, lower the changed flag, then load the stored
 * record and refuse it when its kind or content must not be rewritten. Only a clip that passes
 * them all has its dictionary rebuilt and handed to the store.
 */
#include "clipmanager/detail/ClipTextSaving.h"

#include "clipmanager/content/ClipManagerState.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"

#include <QDebug>

bool saveClipText(ClipManagerState& state, ClipReader& clips, ClipWriter& store)
{
    state.requestEditFlush();
    if (!state.editedText().changed || !state.editedClip())
        return false;
    // Copies: the write below rebuilds the state's records.
    const ClipRef target = *state.editedClip();
    // The copy must come after the flush above: typing only raises the changed flag, so until then
    // the state may hold an older text than the editor.
    const AttributedText text = state.editedText().text;
    state.setEditedTextChanged(false);
    if (state.editedText().part) {
        qWarning().noquote() << QStringLiteral(
                                    "The clip of \"%1\" is too large to edit here; the start of "
                                    "it that was shown is not saved")
                                    .arg(target.clipSetName);
        return false;
    }

    // An id of 0 skips the lookup and ends in the same refusal as a clip that was deleted.
    const std::optional<Clip> stored =
        target.storeId != 0 ? clips.clip(target.storeId) : std::nullopt;
    if (!stored || !stored->hasDataDictionary()) {
        qWarning().noquote() << QStringLiteral(
                                    "The edited clip of \"%1\" is no longer stored; its edit "
                                    "is not saved")
                                    .arg(target.clipSetName);
        return false;
    }
    // Pictures, files and the file viewers' clips are never rewritten from
    // the text shown beside them.
    const QString kind = stored->category;
    if (kind == ClipKind::Image || kind == ClipKind::Pdf || kind == ClipKind::Svg ||
        kind == ClipKind::CSV) {
        qWarning().noquote()
            << QStringLiteral("A %1 clip keeps its data; the text is not saved").arg(kind);
        return false;
    }
    ClipDictionary dictionary = stored->clipDictionary();
    if (dictionary.contains(QString(ClipboardType::FileURL))) {
        qWarning().noquote() << QStringLiteral("A file clip keeps its data; the text is not saved");
        return false;
    }
    // Taken before the loop, which removes LegacyRTF. A clip with String, HTML and LegacyRTF
    // therefore ends with String and a fresh RTF entry.
    const bool hasRtf = dictionary.contains(QString(ClipboardType::RTF)) ||
                        dictionary.contains(QString(ClipboardType::LegacyRTF));
    // The other text representations would still paste the old text.
    for (const QLatin1StringView stale :
         {ClipboardType::HTML, ClipboardType::RTFD, ClipboardType::WebArchive,
          ClipboardType::LegacyHTML, ClipboardType::LegacyWebArchive, ClipboardType::LegacyRTF})
        dictionary.remove(QString(stale));
    const QString plainType(ClipboardType::String);
    const QString rtfType(ClipboardType::RTF);
    // A clip that had only RTF gets no plain entry added, while one that had only HTML gets plain
    // text, so the dictionary is not left without a text.
    if (dictionary.contains(plainType) || !hasRtf)
        dictionary.insert(plainType, text.string().toUtf8());
    if (hasRtf)
        dictionary.insert(rtfType, text.toRtf());
    store.updateClipContent(target.storeId, dictionary, text.string());
    return true;
}
