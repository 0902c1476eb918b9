#pragma once

#include "platform/plist/PropertyListLimits.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists in the XML and binary forms, as Qt values:
//
//   dictionary -> QVariantMap      array   -> QVariantList
//   string     -> QString          data    -> QByteArray
//   integer    -> qint64           real    -> double
//   true/false -> bool             date    -> QDateTime (UTC)
//
// Reading takes either form (told apart by their first bytes) and refuses
// documents outside the limits before parsing them. Writing produces the XML
// form ("plist version 1.0"); dates keep whole seconds there.
class PropertyList {
public:
    struct ReadResult {
        QVariant value; // invalid when the document could not be read
        QString error;  // why, when it could not
        bool ok() const { return error.isEmpty(); }
    };

    static ReadResult read(const QByteArray& document, const PropertyListLimits& limits = {});
    static ReadResult readFile(const QString& path, const PropertyListLimits& limits = {});

    // Like read(), but the root must be a dictionary.
    static ReadResult readDictionary(const QByteArray& document,
                                     const PropertyListLimits& limits = {});
    static ReadResult readDictionaryFile(const QString& path,
                                         const PropertyListLimits& limits = {});

    // The XML form of a value; an empty array (and the reason in error) when
    // the value holds something a property list can't (see PlistNode).
    static QByteArray toXml(const QVariant& value, QString* error = nullptr);
    // The binary form ("bplist00").
    static QByteArray toBinary(const QVariant& value, QString* error = nullptr);

    // Writes the XML form atomically: a temporary file beside the target
    // replaces it only when it was written completely.
    static bool writeXmlFile(const QString& path, const QVariant& value, QString* error = nullptr);
};
