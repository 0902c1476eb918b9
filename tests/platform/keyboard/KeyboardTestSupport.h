#pragma once

// Helpers of the keyboard tests that drive the test X server from outside.

#include "KeyboardDevice.h"

#include <QString>
#include <QStringList>

#include <ostream>

// xdotool with its arguments; true when it ran and succeeded.
bool xdotool(const QStringList& arguments);
// setxkbmap with a layout (and variant, options); true when it succeeded.
bool setLayout(const QString& layout, const QString& variant = QString(),
               const QString& options = QString());
// The core modifier state of the keyboard (Lock 0x2, Num Lock usually 0x10).
unsigned modifierState();
// Turns Caps Lock and Num Lock on or off with real key presses.
bool setLocks(bool capsLock, bool numLock);

// Readable strings in test failures.
inline void PrintTo(const QString& string, std::ostream* out)
{
    *out << '"' << string.toStdString() << '"';
}
