#pragma once

#include <QObject>

class QMenu;

// Lets the keyboard choose the clip rows of a plain menu (a clip set's
// submenu of the status menu) as it does in the status menu itself: Return
// pastes the highlighted clip, the Menu key opens its context submenu (see
// TrayClipRow::handleRowKey). One per menu, owned by it.
class ClipRowKeys : public QObject {
    Q_OBJECT
public:
    // Watches the menu's keys, once however often it is called.
    static void installOn(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClipRowKeys(QMenu* menu);
};
