#pragma once

#include <QObject>

// As a pop-up of ours (a menu, a pop-up's list) takes the keyboard, the
// window of ours behind it tells the accessibility bus nothing of its
// activity. The toolkit moves its focus from that window to the pop-up and
// tells the bus of the window's activity, which it reads as it stands:
// active, since the pop-up belongs to it. A screen reader heard the clip
// manager say it was in front right after the History menu opened over it
// ("Tessarine popup menu. Type to find clip or emoji text. Clip Manager
// frame."), and took the keys for the clip manager's. A window that takes
// the keyboard, the one behind a pop-up that closed among them, is told as
// ever.
class MenuHoldsKeyboard : public QObject {
public:
    // From now on, for the whole application. Called once, after the
    // QApplication is made.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuHoldsKeyboard(QObject* parent);
};
