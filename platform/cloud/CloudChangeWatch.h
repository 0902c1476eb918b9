#pragma once

#include <QObject>

// Tells when another client has changed the account's data. changed() is
// emitted on the thread that made the watch (the GUI thread); several
// changes close together may give one signal. A watch that lost its
// connection to the data and got it back emits changed() too, since it may
// have missed changes meanwhile.
class CloudChangeWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CloudChangeWatch() override = default;

Q_SIGNALS:
    void changed();
};
