#pragma once

#include "menus/common/AccessibleClipRow.h"

class TrayClipRowView;

// A clip row of the status-item clip menus on the accessibility bus (see
// AccessibleClipRow).
class AccessibleTrayClipRow : public AccessibleClipRow {
public:
    explicit AccessibleTrayClipRow(TrayClipRowView* row);

protected:
    QString number() const override;
    QString shownText() const override;
    void paste() override;
    void openActionMenu() override;

private:
    TrayClipRowView* row() const;
};
