#pragma once

#include "menus/common/AccessibleClipRow.h"

class PopupClipRowView;

// A clip row of the pop-up paste menu on the accessibility bus (see
// AccessibleClipRow).
class AccessiblePopupClipRow : public AccessibleClipRow {
public:
    explicit AccessiblePopupClipRow(PopupClipRowView* row);

protected:
    QString number() const override;
    QString shownText() const override;
    void paste() override;
    void openActionMenu() override;

private:
    PopupClipRowView* row() const;
};
