#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A list of small records in the keyed-archive form the settings keep (the
// frequently used emoji, for one): an NSArray root whose items are objects of
// one class, each with the same text fields, every field an NSString.
//
// The reader accepts exactly that shape, with the envelope checks of every
// keyed archive (see KeyedArchive): an NSArray or NSMutableArray root, every
// item an object of the record class holding every field as a string (plain
// or NSString/NSMutableString); other keys of an item are ignored. Anything
// else, or an archive beyond the limits, is refused with a readable error.
struct KeyedRecordArchiveLimits {
    qint64 maxArchiveBytes = 1 << 20;
    qint64 maxRecords = 10'000;
};

class KeyedRecordArchive {
public:
    struct Shape {
        QString className;  // "$classname" of every item
        QStringList fields; // archive keys, in the order they are written
    };
    // One record's field values, in the order of Shape::fields.
    using Record = QStringList;

    using Limits = KeyedRecordArchiveLimits;

    struct Result {
        std::optional<QList<Record>> records; // none when refused
        QString error;                        // why, when refused
    };

    // Records with fewer values than fields get empty strings for the rest.
    static QByteArray archive(const Shape& shape, const QList<Record>& records);
    static Result unarchive(const QByteArray& archive, const Shape& shape,
                            const Limits& limits = {});
};
