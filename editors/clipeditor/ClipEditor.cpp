/*
 * Saves the edited text into the clip in memory first and then passes the whole clip to the store
 * as data.
 */
#include "editors/clipeditor/ClipEditor.h"

#include "store/controller/ClipWriter.h"

#include <QPushButton>

ClipEditor::ClipEditor(ClipWriter& store, QWidget* parent)
    : ClipEditorBase(store, QStringLiteral("Edit Clip"), parent)
{
    setObjectName(QStringLiteral("ClipEditor"));
    connect(m_saveBtn, &QPushButton::clicked, this, &ClipEditor::saveBtnTapped);
}

void ClipEditor::saveBtnTapped()
{
    const QString text = editedText();
    // An emptied editor saves nothing and leaves the clip as it was.
    if (text.isEmpty())
        return;
    std::optional<ClipDictionary> dictionary =
        editedDictionary(text, "ClipEditor default is called");
    // The base class has already shown the reason in the window.
    if (!dictionary)
        return;
    clip->clipDict = std::move(*dictionary);
    m_store.updateClipData(clip->toData());
}
