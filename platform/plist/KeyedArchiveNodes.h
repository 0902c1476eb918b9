#pragma once

// Internal to the platform layer: the parts of the keyed-archive form that
// every archived object shares (the envelope, class descriptions and object
// references). Never include this from a public header.

#include "platform/plist/PlistNode.h"

#include <QByteArray>

// The "$version" every archive carries.
inline constexpr uint64_t kKeyedArchiveVersion = 100000;

// A "$classes"/"$classname" description: the class, its superclass if any,
// then NSObject.
plist_t newKeyedClassDescription(const char* className, const char* superclass);

// Wraps the object table in the archive's top dictionary ("$version",
// "$archiver", "$top" = {"root": rootReference}, "$objects") and returns it
// as a binary property list. Takes ownership of objects.
QByteArray finishKeyedArchive(plist_t objects, uint64_t rootReference);

// Whether the archive's "$archiver" names the keyed archiver.
bool isKeyedArchive(plist_t top);

// A reference is a UID node, or its XML spelling {"CF$UID": n}.
bool keyedReference(plist_t node, uint64_t* reference);
