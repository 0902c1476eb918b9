#pragma once

#include "menus/common/AccessibleClipRow.h"

class ClipsMenuItemView;

// A clip row of the status-item clip menus on the accessibility bus (see
// AccessibleClipRow).
class AccessibleStatusClipRow : public AccessibleClipRow {
public:
    explicit AccessibleStatusClipRow(ClipsMenuItemView* row);

protected:
    QString number() const override;
    QString shownText() const override;
    void paste() override;
    void openActionMenu() override;

private:
    ClipsMenuItemView* row() const;
};
