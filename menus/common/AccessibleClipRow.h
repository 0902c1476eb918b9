#pragma once

#include <QAccessibleWidget>
#include <QSize>

class QMenu;

// The accessible side of a clip row of the clip menus, a widget that paints
// itself. Its item on the menu (AccessibleMenuItem) speaks with these words:
// the name is the row's number and the text it shows ("3. harbour lantern";
// a picture "3. Picture, 640 × 480"), "Press" pastes the clip as a click does
// and "ShowMenu" opens the clip's action menu beside the row, as a right
// click does, with its first item highlighted. Both run once the event loop
// is free again, so the screen reader's request is answered first.
class AccessibleClipRow : public QAccessibleWidget {
public:
    explicit AccessibleClipRow(QWidget* row);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // "Picture, 640 × 480"; "Picture" when the size is not known.
    static QString pictureText(const QSize& size);
    // Highlights the first item a menu can highlight, as the keyboard does
    // when it opens a submenu.
    static void highlightFirstItem(QMenu* menu);

protected:
    // The number the row shows ("12", "2.3").
    virtual QString number() const = 0;
    // The text the row shows, whole, on one line; pictureText() for a
    // picture.
    virtual QString shownText() const = 0;
    virtual void paste() = 0;
    virtual void openActionMenu() = 0;
};
