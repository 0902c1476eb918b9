#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// A field's caret and selection reach the accessibility bus as a screen
// reader expects them of a GTK entry: only while the field has the
// keyboard, and only after the bus has heard that it has it. The toolkit
// tells a field's caret and selection as the field takes the keyboard (Tab
// selects its text) before it tells the focus, and the caret of a field
// filled in just before it takes the keyboard too; Orca, which reads an
// event once the field has the keyboard, then takes the field for the focus
// without a word and says nothing when the focus comes: Tab into a field
// was heard as "tab" alone, a new clip set's name field as "Clip Set 2
// selected". Here the caret and selection of a field that hasn't the
// keyboard are not told (no screen reader reads them), and those told as a
// field takes it wait until its focus has been told. Nothing else changes.
class FocusFirst : public QObject {
public:
    // Orders the fields' events of the whole application from now on.
    // Called once, after the QApplication is made.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusFirst(QObject* parent);

    // The accessibility bridge's update handler.
    static void update(QAccessibleEvent* event);
    // Passes the event on to the bus, as if there were no handler.
    static void pass(QAccessibleEvent* event);

    // Whether the event is held back or dropped here.
    bool keeps(QAccessibleEvent* event);
    // Tells what waited for the field's focus, and stops waiting.
    void tellWaiting();

    // The field that takes the keyboard, until its focus is told.
    QPointer<QWidget> m_taking;
    // The kinds of its events that wait (caret moved, selection changed).
    QList<QAccessible::Event> m_waiting;
};
