#pragma once

#include <QAccessibleInterface>

// An accessible interface of something drawn inside a widget that is not an
// object of its own (a tab, an item of a view, an entry of a grid): no object,
// no children, and a text that is read, never set.
class AccessibleLeaf : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};
