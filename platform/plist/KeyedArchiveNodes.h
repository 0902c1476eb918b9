#pragma once

// Internal to the platform layer: the parts of the keyed-archive form that
// every archived object shares (the envelope, class descriptions and object
// references). Never include this from a public header.

#include "platform/plist/PlistNode.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// The object table and root of a parsed keyed archive whose envelope passed
// the checks every archive gets: "$archiver" names the keyed archiver,
// "$version" is 100000, "$objects" is an array that starts with "$null", and
// "$top" names the root object by a reference into it.
struct KeyedArchiveEnvelope {
    QList<plist_t> objects;
    // The root's reference; 0 when the archived root is nil.
    uint64_t root = 0;

    // The object a reference names; nullptr when it names none.
    plist_t object(uint64_t reference) const
    {
        return reference < uint64_t(objects.size()) ? objects.at(qsizetype(reference)) : nullptr;
    }
    plist_t objectAt(plist_t referenceNode) const;
    // The "$classname" of an object dictionary's "$class"; empty when it has
    // none.
    QString classNameOf(plist_t objectNode) const;
};

// Reads the envelope of a parsed archive. An empty string when it passed,
// else why it was refused.
QString openKeyedArchive(plist_t top, KeyedArchiveEnvelope* envelope);
