#pragma once

#include <QAccessibleWidget>

class QToolButton;

// A pane button of the preferences window on the accessibility bus: a page
// tab named by its label, selected while its pane shows, in a page tab list
// (the strip, "Panes"). "Press" shows its pane, once the event loop is free
// again.
class AccessiblePaneButton : public QAccessibleWidget {
public:
    explicit AccessiblePaneButton(QToolButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QToolButton* button() const;
};
