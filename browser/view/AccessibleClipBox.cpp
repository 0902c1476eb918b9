/*
 * Describes a clip box to assistive tools by reading the box's current clip at each query, so
 * nothing is cached here that could go stale. Actions are passed on to the box's own paste and
 * menu methods from the event loop. The factory at the end is what makes Qt create this interface
 * for a box.
 */
#include "browser/view/AccessibleClipBox.h"

#include "browser/view/ClipBoxView.h"
#include "foundation/utilities/TextHelpers.h"
#include "menus/common/AccessibleClipRow.h"

#include <QPointer>
#include <QTimer>

AccessibleClipBox::AccessibleClipBox(ClipBoxView* box)
    : QAccessibleWidget(box, QAccessible::ListItem)
{}

// The cast holds because the constructor accepts nothing but a ClipBoxView.
ClipBoxView* AccessibleClipBox::box() const
{
    return static_cast<ClipBoxView*>(widget());
}

QString AccessibleClipBox::text(QAccessible::Text t) const
{
    const BrowserClip& clip = box()->clip();
    if (t == QAccessible::Name) {
        const QString shown = clip.isImage() ? AccessibleClipRow::pictureText(clip.pictureSize())
                                             : singleLine(clip.clipTitle);
        // The clip text is filled in last, so a "%1" inside it is left as it is.
        return QStringLiteral("%1. %2").arg(clip.counter).arg(shown);
    }
    if (t == QAccessible::Description) {
        QStringList parts{clip.kindLabel()};
        // A null rectangle means the row is not laid out on the card, so a trigger or title is
        // announced only when it is also visible.
        if (!box()->triggerRect().isNull() && !clip.trigger.isEmpty())
            parts << QStringLiteral("trigger %1").arg(clip.trigger);
        if (!box()->titleRect().isNull() && !clip.triggerTitle.isEmpty())
            parts << QStringLiteral("title %1").arg(clip.triggerTitle);
        return parts.join(QStringLiteral(", "));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleClipBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = box()->clip().isHighlightedClip;
    // Focus is derived from the highlight rather than from Qt's keyboard focus: the highlighted
    // box counts as focused while its window is active.
    state.focused = state.selected && box()->window()->isActiveWindow();
    return state;
}

QStringList AccessibleClipBox::actionNames() const
{
    return {pressAction(), showMenuAction()};
}

void AccessibleClipBox::doAction(const QString& actionName)
{
    const bool press = actionName == pressAction();
    if (!press && actionName != showMenuAction())
        return;
    // The call returns to the assistive tool before the action runs, as pasting may close the
    // browser. The box can be gone by then, hence the guarded pointer; press is captured by value
    // because actionName is a reference.
    QPointer<ClipBoxView> target(box());
    QTimer::singleShot(0, target, [target, press] {
        if (!target)
            return;
        if (press)
            target->paste();
        else
            target->openActionMenu();
    });
}

QStringList AccessibleClipBox::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Return")};
    if (actionName == showMenuAction())
        return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
    return {};
}

namespace {

QAccessibleInterface* clipBoxInterface(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<ClipBoxView*>(object))
        return new AccessibleClipBox(box);
    // A null result lets Qt go on to other factories for objects that are not clip boxes.
    return nullptr;
}

} // namespace

void installAccessibleClipBoxes()
{
    QAccessible::installFactory(clipBoxInterface);
}
