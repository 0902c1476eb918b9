#pragma once

#include "menus/common/AccessibleClipRow.h"

class ClipMenuItemView;

// A clip row of the pop-up paste menu on the accessibility bus (see
// AccessibleClipRow).
class AccessiblePasteClipRow : public AccessibleClipRow {
public:
    explicit AccessiblePasteClipRow(ClipMenuItemView* row);

protected:
    QString number() const override;
    QString shownText() const override;
    void paste() override;
    void openActionMenu() override;

private:
    ClipMenuItemView* row() const;
};
