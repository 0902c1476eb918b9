/*
 * Keeps Qt::TabFocus on a single button of the group, working it out afresh from the group at
 * setup and after each toggle.
 */
#include "foundation/controls/RadioGroupFocus.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

void placeTabStop(const QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    if (!stop && !buttons.isEmpty())
        stop = buttons.first();
    for (QAbstractButton* button : buttons) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        // Only the Tab bit changes, so a button that took focus by click still does.
        button->setFocusPolicy(button == stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                              : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

} // namespace

void tabToTickedButton(QButtonGroup* group)
{
    // The group tells of a tick even while the button's own signals are
    // blocked.
    QObject::connect(group, &QButtonGroup::buttonToggled, group, [group] { placeTabStop(group); });
    // Sets the first stop, since no toggle has been reported yet.
    placeTabStop(group);
}
