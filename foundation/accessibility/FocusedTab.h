#pragma once

class QTabBar;

// As the bar takes the keyboard from the keyboard, its current tab is told
// to the accessibility bus as the focus, after the bar itself: a screen
// reader says the tab the arrows move from ("Clips page tab"), not only the
// list, as it does when the arrows move. The toolkit tells only the bar.
void tellCurrentTabOnFocus(QTabBar* bar);
