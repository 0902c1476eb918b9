#pragma once

#include <QByteArray>
#include <QString>

// A keyed archive built by Python's plistlib, an archiver independent of
// ours. The body fills the object table `o` (which starts with "$null") and
// may change the top dictionary `a` (its root is `U(1)`); `U` makes a
// reference, `cls(name)` a class description. In the binary form, or the XML
// form with references spelled {"CF$UID": n}. Empty when Python failed.
QByteArray keyedArchiveFromPython(const QString& body, bool xml = false);
