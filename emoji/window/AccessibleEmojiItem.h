#pragma once

#include "foundation/accessibility/AccessibleLeaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

class EmojiGridView;

// One entry of the emoji grid on the accessibility bus: a section's title
// (a heading) or an emoji (a list item named by its Unicode name, "grinning
// face", with the emoji itself as description; selected while it is the
// highlighted one). "Press" picks the emoji as a double click does;
// "ShowMenu" chooses it as a single click does, which shows its skin tones
// when it has them. An entry stands for a place in the grid's content; it is
// no longer valid once that content has been replaced.
class AccessibleEmojiItem : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    AccessibleEmojiItem(EmojiGridView* grid, int position);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    int position() const { return m_position; }

private:
    bool isHeading() const;

    QPointer<EmojiGridView> m_grid;
    int m_position;
    quint64 m_generation;
};
