#pragma once

#include <QObject>

// While a pop-up of ours (a menu, a pop-up's list) holds the keyboard, no
// window of ours tells the accessibility bus it is active or not. As the
// pop-up takes the keyboard, the toolkit moves its focus off the window
// behind and tells the bus that window's activity, which it reads as it
// stands: active, since the pop-up belongs to it. A screen reader heard
// the clip manager say it was in front right after the History menu opened
// over it ("Tessarine popup menu. Type to find clip or emoji text. Clip
// Manager frame."), and took the keys for the clip manager's. Once the
// pop-up has closed, the window's activity is told as ever.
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
