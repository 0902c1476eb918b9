#pragma once

// Internal to platform/plist and platform/core: the libplist tree behind the
// Qt-typed property-list services. Never include this from a public header.

#include <plist/plist.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

struct PropertyListLimits;

struct PlistNodeFree {
    void operator()(void* node) const
    {
        if (node)
            plist_free(static_cast<plist_t>(node));
    }
};
using PlistNodePtr = std::unique_ptr<void, PlistNodeFree>;

// Seconds between the Unix epoch and 2001-01-01T00:00:00Z, the epoch of
// property-list dates.
inline constexpr qint64 kPlistDateEpochOffset = 978307200;

// Converts a parsed tree to Qt values: dictionaries become QVariantMap,
// arrays QVariantList, integers qint64, reals double, dates UTC QDateTime,
// data QByteArray. A keyed-archive reference (UID) becomes a dictionary
// {"CF$UID": n}, the form it has in the XML encoding.
QVariant plistNodeToVariant(plist_t node);

// Converts Qt values to a tree. Accepts bool, every integer type, float and
// double, QString, QByteArray, QDateTime/QDate, QStringList, QVariantList,
// QVariantMap and QVariantHash. Anything else (or an invalid QVariant) gives
// nullptr and an error naming the type and where it was found.
PlistNodePtr variantToPlistNode(const QVariant& value, QString* error);

// Checks the document against the limits before libplist sees a byte, then
// parses it as a binary (it starts with "bplist") or an XML property list.
// nullptr when the check refuses it (*refusal says why) or when libplist
// can't parse it (*refusal is left empty).
PlistNodePtr parseCheckedPropertyList(const QByteArray& document, const PropertyListLimits& limits,
                                      QString* refusal);

// The text of a string node; an empty string for any other node.
QString plistString(plist_t node);

// The items of an array node, in order, read in one pass (libplist's
// plist_array_get_item() walks the list from the start on every call).
QList<plist_t> plistArrayItems(plist_t array);

// Serialises with libplist; an empty array when the tree can't be written.
QByteArray plistNodeToXml(plist_t node);
QByteArray plistNodeToBinary(plist_t node);
