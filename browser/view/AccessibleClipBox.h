#pragma once

#include <QAccessibleWidget>

class ClipBoxView;

// A clip box of the clip browser on the accessibility bus: a list item named
// by the clip's number and the text its card shows ("2. harbour lantern"; a
// picture "2. Picture, 640 × 480"), its kind, trigger and title as its
// description, selected while it is the highlighted box. "Press" pastes the
// clip as a click on the card does, "ShowMenu" opens its action menu beside
// the card; both once the event loop is free again.
class AccessibleClipBox : public QAccessibleWidget {
public:
    explicit AccessibleClipBox(ClipBoxView* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ClipBoxView* box() const;
};

// Gives the clip boxes their accessible interface; called once, after the
// QApplication is made.
void installAccessibleClipBoxes();
