/*
 * Gives a pane its defaults: nothing to do before it shows, and no tabs.
 */
#include "preferences/window/PreferencesPane.h"

PreferencesPane::PreferencesPane(QWidget* parent) : QWidget(parent) {}

PreferencesPane::~PreferencesPane() = default;

void PreferencesPane::prepareToShow() {}

QTabWidget* PreferencesPane::tabView() const
{
    return nullptr;
}
