#pragma once

#include <QSet>
#include <QString>

// The sets of pasteboard types that capture and the Services entry work with.
namespace CaptureTypes {

// Types that decide the kind of a new clip: the standard representations,
// the web engine's private data, the three marker types and SVG.
const QSet<QString>& supportedTypes();
// The nine flavour types of older programs, left out while "ReduceDataTypes"
// is on.
const QSet<QString>& reducedTypes();
// The same flavour types and the bare "dyn." type, left out while
// "ReduceDataTypes" is off.
const QSet<QString>& ignoredTypes();
// The types the Services entry keeps while "ReduceDataTypes" is on: the
// supported types without SVG.
const QSet<QString>& serviceTypes();

bool isLegacyFlavourType(const QString& type);

} // namespace CaptureTypes
