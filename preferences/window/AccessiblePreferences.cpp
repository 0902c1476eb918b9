/*
 * Registers one factory that chooses the accessible interface by the object's type. The strip and
 * the recorder get a stock widget interface with a fitting role, the strip's buttons a class of
 * their own.
 */
#include "preferences/window/AccessiblePreferences.h"

#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/window/AccessiblePaneButton.h"
#include "preferences/window/PreferencesToolBar.h"

#include <QAccessibleWidget>
#include <QToolButton>

namespace {

QAccessibleInterface* preferencesInterface(const QString&, QObject* object)
{
    if (auto* strip = qobject_cast<PreferencesToolBar*>(object))
        return new QAccessibleWidget(strip, QAccessible::PageTabList);
    if (auto* recorder = qobject_cast<KeyComboRecorder*>(object))
        return new QAccessibleWidget(recorder, QAccessible::Grouping);
    auto* button = qobject_cast<QToolButton*>(object);
    // The parent tells a pane button from other tool buttons. Those get null, which leaves them to
    // Qt's other factories.
    if (button && qobject_cast<PreferencesToolBar*>(button->parentWidget()))
        return new AccessiblePaneButton(button);
    return nullptr;
}

} // namespace

void installAccessiblePreferences()
{
    QAccessible::installFactory(preferencesInterface);
}
