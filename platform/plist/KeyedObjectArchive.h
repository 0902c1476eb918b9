#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// A small tree of archived objects in the keyed-archive form (records the
// settings keep, such as the user's script folders): each object has a class
// name and named fields, each field a string, a Boolean, an integer, a date
// (an NSDate) or an array of objects of this kind (an NSArray).
//
// The reader resolves the archive's references with the envelope checks of
// every keyed archive (see KeyedArchive), refuses cycles, nesting deeper than
// a few levels and archives beyond their limits, and answers why.
struct ArchivedObject {
    QString className;
    // In the order they are written. A field's value is a QString, bool,
    // qint64 or QDateTime; arrays of objects are kept in `arrays`.
    QList<std::pair<QString, QVariant>> fields;
    QList<std::pair<QString, QList<ArchivedObject>>> arrays;

    // The field's value; invalid when there is none.
    QVariant field(const QString& key) const;
    // The array's objects; none when there is no such array.
    std::optional<QList<ArchivedObject>> array(const QString& key) const;
};

class KeyedObjectArchive {
public:
    struct Limits {
        qint64 maxArchiveBytes = 4 << 20;
        int maxDepth = 4;
        qint64 maxObjects = 100'000;
    };
    struct Result {
        std::optional<ArchivedObject> root; // none when refused
        QString error;
    };

    static QByteArray archive(const ArchivedObject& root);
    static Result unarchive(const QByteArray& archive, const Limits& limits);
    static Result unarchive(const QByteArray& archive) { return unarchive(archive, Limits{}); }
};
