#pragma once

#include "editors/clipeditor/ClipEditorBase.h"

// The editor window of a stored clip's text: Save writes the edited text
// back into the same clip (its rich text in the formatting of its first
// character, its plain text as UTF-8).
class ClipEditor : public ClipEditorBase {
    Q_OBJECT
public:
    explicit ClipEditor(ClipWriter& store, QWidget* parent = nullptr);

    void saveBtnTapped();
};
