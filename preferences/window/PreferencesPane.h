#pragma once

#include <QWidget>

class QTabWidget;

// One pane of the preferences window. The window makes it the first time its
// toolbar button is pressed, keeps it for the rest of the run and calls
// prepareToShow() each time it is about to show it, so the pane reads its
// settings again there. The pane's size is its layout's size hint.
class PreferencesPane : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesPane(QWidget* parent = nullptr);
    ~PreferencesPane() override;

    virtual void prepareToShow();
    // The pane's tabs, for a pane that has them (the openers select a tab
    // by index); null for the others.
    virtual QTabWidget* tabView() const;
};
