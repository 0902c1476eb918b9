#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The clip data dictionary (pasteboard type identifier -> raw bytes) in the
// keyed-archive form that clips, clip files and synchronised records carry: a
// binary property list with "$archiver" = "NSKeyedArchiver", "$version" =
// 100000, "$top" = {"root": reference}, and "$objects", whose root object is
// an NSDictionary with "NS.keys" (strings) and "NS.objects" (data).
//
// The reader accepts exactly that shape: an NSDictionary or
// NSMutableDictionary root (or a null root), string keys (plain or
// NSString/NSMutableString objects), NSData or NSMutableData values, in the
// binary or the XML form, within the size limits below. Anything else is
// refused with a readable error; nothing is guessed.
struct KeyedArchiveLimits {
    // Largest archive accepted, in bytes.
    qint64 maxArchiveBytes = qint64(1) << 30;
    // Most entries in the dictionary.
    qint64 maxEntries = 100'000;
};

class KeyedArchive {
public:
    using DataDictionary = QMap<QString, QByteArray>;
    using Limits = KeyedArchiveLimits;

    struct Result {
        enum class Status { Dictionary, Null, Invalid };
        Status status = Status::Invalid;
        DataDictionary dictionary; // the entries when status is Dictionary
        QString error;             // why the archive was refused, when Invalid
        bool ok() const { return status != Status::Invalid; }
        bool isNull() const { return status == Status::Null; }
    };

    // Archives the dictionary as an NSDictionary of NSString keys and NSData
    // values, in key order.
    static QByteArray archiveDictionary(const DataDictionary& dictionary);
    // Archives a null root object (an NSNull), which stands for "no
    // dictionary".
    static QByteArray archiveNull();

    static Result unarchiveDictionary(const QByteArray& archive, const Limits& limits = {});
};
