#pragma once

#include <QObject>

// Whether the desktop shows a dark interface, and when that changes.
class Appearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDarkMode() const = 0;

Q_SIGNALS:
    // Emitted on the GUI thread when isDarkMode() changes.
    void darkModeChanged(bool dark);
};
