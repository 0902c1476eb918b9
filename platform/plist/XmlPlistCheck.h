#pragma once

// Internal to platform/plist: structural checks run before an XML document is
// handed to libplist.

#include "platform/plist/PropertyListLimits.h"

#include <QByteArray>
#include <QString>

// Reads the document once with a strict XML reader: it must be well-formed,
// declare no entities, have a <plist> or value root, and stay within the depth
// and object limits. Returns an empty string when libplist may parse it, else
// what is wrong with it.
QString checkXmlPropertyList(const QByteArray& document, const PropertyListLimits& limits);
