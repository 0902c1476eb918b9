#pragma once

// Internal to platform/plist: structural checks run before a document is
// handed to libplist.

#include "platform/plist/PropertyListLimits.h"

#include <QByteArray>
#include <QString>

// Walks the object graph of a binary property list ("bplist00") without
// building it: every offset, length and reference must lie inside the
// document, dictionary keys must be strings, the graph must be free of cycles
// and within the limits (depth, objects and expanded size, where an object
// referenced twice counts twice because the parser copies it). Returns an
// empty string when the document may be parsed, else what is wrong with it.
QString checkBinaryPropertyList(const QByteArray& document, const PropertyListLimits& limits);
