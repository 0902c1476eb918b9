#pragma once

#include <QToolButton>

// A tool button that switches something on or off (a pane shown or hidden)
// and shows which it is: it is checkable, so a screen reader says its state
// as it reaches it and as the state changes. A press doesn't turn the state
// over by itself: the owner does what the press asks and then sets the state
// (setChecked) to what is so, so the button never says a pane is shown that
// a refused or redirected press left hidden.
class SwitchToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit SwitchToolButton(QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};
