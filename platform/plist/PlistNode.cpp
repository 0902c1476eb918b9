/*
 * Converts between bytes, libplist node trees and QVariant values. Incoming documents pass a
 * format-specific check before libplist parses them, and the result is an owning PlistNodePtr.
 * convertNode and convertValue are the recursive halves behind plistNodeToVariant and
 * variantToPlistNode. Reading turns what it cannot convert into an invalid QVariant, while writing
 * stops at the first such value and reports where it was.
 */
#include "platform/plist/PlistNode.h"

#include "platform/plist/BinaryPlistCheck.h"
#include "platform/plist/XmlPlistCheck.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// libplist keeps a date as whole seconds (32-bit) and microseconds since the
// property-list epoch.
constexpr qint64 kMinDateSeconds = std::numeric_limits<int32_t>::min();
constexpr qint64 kMaxDateSeconds = std::numeric_limits<int32_t>::max();
// Bounds the recursion in both directions. Depth 512 is still converted; at 513 reading gives an
// invalid QVariant and writing fails.
constexpr int kMaxConversionDepth = 512;

// The result holds copies, so the node may be freed afterwards.
QVariant convertNode(plist_t node, int depth)
{
    if (!node || depth > kMaxConversionDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Integers come back signed: a stored 2^64 - 1 becomes -1, the reverse of the cast in
        // convertValue.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, text ? qsizetype(length) : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // QByteArray("") is empty but not null, so a data node without bytes still differs from a
        // null byte array.
        if (!bytes || length == 0)
            return QVariant(QByteArray(""));
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Widening to 64 bits first keeps the multiplication from overflowing. One second and
        // 500,000 microseconds give 1500 ms past the property-list epoch, and what lies below a
        // millisecond is dropped.
        const qint64 msecs = (qint64(seconds) + kPlistDateEpochOffset) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // QVariant has no UID type, so the XML spelling of a reference is used. Written back, it
        // becomes a dictionary with an integer, a form keyedReference also accepts.
        return QVariantMap{{QStringLiteral("CF$UID"), QVariant(static_cast<qint64>(value))}};
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const QList<plist_t> items = plistArrayItems(node);
        list.reserve(items.size());
        for (plist_t item : items)
            list.append(convertNode(item, depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            // QVariantMap sorts by key, so the order of the dictionary is lost. An item that
            // cannot be converted keeps its key, with an invalid value.
            map.insert(QString::fromUtf8(key), convertNode(item, depth + 1));
            free(key);
        }
        free(iter);
        return map;
    }
    default:
        return {};
    }
}

QString typeName(const QVariant& value)
{
    // An invalid QVariant has no type name, and fromLatin1 would give an empty text for the null
    // pointer.
    return QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid");
}

// Returns an owned node, or null after a failure. where is the path used in messages, such as "the
// root/items[2]".
PlistNodePtr convertValue(const QVariant& value, QString* error, const QString& where, int depth)
{
    auto fail = [&](const QString& message) {
        // error may be null. Text already in it is kept, so the caller should pass an empty string
        // to learn the cause of this failure.
        if (error && error->isEmpty())
            *error = message;
        return PlistNodePtr();
    };
    if (depth > kMaxConversionDepth)
        return fail(QStringLiteral("value nested too deeply at %1").arg(where));
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return PlistNodePtr(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return PlistNodePtr(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong number = value.toULongLong();
        // convertNode reads integers as qint64, so 2^63 would come back negative; it is refused
        // instead.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return fail(QStringLiteral("integer out of range at %1").arg(where));
        return PlistNodePtr(plist_new_uint(number));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return PlistNodePtr(plist_new_real(value.toDouble()));
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        return PlistNodePtr(plist_new_string(utf8.constData()));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistNodePtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A plain date has no time zone, so it is taken as the start of that day in UTC.
        const QDateTime date = value.metaType().id() == QMetaType::QDate
                                   ? value.toDate().startOfDay(QTimeZone::utc())
                                   : value.toDateTime();
        if (!date.isValid())
            return fail(QStringLiteral("invalid date at %1").arg(where));
        const qint64 msecs = date.toMSecsSinceEpoch() - kPlistDateEpochOffset * 1000;
        // Rounds down for negative values too, which keeps the microseconds from being negative.
        // -1500 ms gives -(2499 / 1000) = -2 seconds and 500,000 microseconds; -2000 ms gives
        // exactly -2 and 0.
        qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        qint64 micros = (msecs - seconds * 1000) * 1000;
        // The node stores 32-bit seconds, so this must come before the narrowing casts below.
        if (seconds < kMinDateSeconds || seconds > kMaxDateSeconds)
            return fail(QStringLiteral("date out of range at %1").arg(where));
        return PlistNodePtr(plist_new_date(int32_t(seconds), int32_t(micros)));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        PlistNodePtr array(plist_new_array());
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            PlistNodePtr item = convertValue(list.at(i), error,
                                             QStringLiteral("%1[%2]").arg(where).arg(i), depth + 1);
            // The message was set by the inner call. Returning here frees the array along with the
            // items already put into it.
            if (!item)
                return PlistNodePtr();
            // The array takes over the item, so the pointer has to be released to avoid freeing it
            // twice.
            plist_array_append_item(array.get(), item.release());
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistNodePtr dict(plist_new_dict());
        // A hash is turned into a sorted map as well, so equal content is written in the same key
        // order.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            PlistNodePtr item =
                convertValue(it.value(), error, where + QLatin1Char('/') + it.key(), depth + 1);
            if (!item)
                return PlistNodePtr();
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), item.release());
        }
        return dict;
    }
    // Invalid values end here too, so a map with an unconverted item from convertNode cannot be
    // written back.
    default:
        return fail(QStringLiteral("a value of type %1 at %2 has no property-list form")
                        .arg(typeName(value), where));
    }
}

} // namespace

PlistNodePtr parseCheckedPropertyList(const QByteArray& document, const PropertyListLimits& limits,
                                      QString* refusal)
{
    // Binary property lists begin with this marker; anything else is treated as XML. The same
    // answer picks both the check and the parser, so they agree on the format.
    const bool binary = document.startsWith("bplist");
    *refusal =
        binary ? checkBinaryPropertyList(document, limits) : checkXmlPropertyList(document, limits);
    if (!refusal->isEmpty())
        return nullptr;
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(document.constData(), uint32_t(document.size()), &root);
    else
        plist_from_xml(document.constData(), uint32_t(document.size()), &root);
    // Null with an empty refusal means that the check passed but libplist could not parse the
    // document. Callers have to handle that case separately.
    return PlistNodePtr(root);
}

// A missing node, one of another type and an empty string all give an empty result, so callers
// that must tell them apart check the type first.
QString plistString(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text ? text : "", text ? qsizetype(length) : 0);
}

// The items are borrowed from the array and stay valid only as long as it does. A null node or one
// that is not an array gives an empty list.
QList<plist_t> plistArrayItems(plist_t array)
{
    QList<plist_t> items;
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(array, iter, &item);
        // libplist signals the end with a null item.
        if (!item)
            break;
        items.append(item);
    }
    free(iter);
    return items;
}

QVariant plistNodeToVariant(plist_t node)
{
    return convertNode(node, 0);
}

PlistNodePtr variantToPlistNode(const QVariant& value, QString* error)
{
    return convertValue(value, error, QStringLiteral("the root"), 0);
}

QByteArray plistNodeToXml(plist_t node)
{
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &text, &length);
    if (!text)
        return {};
    // Copied, because the buffer belongs to libplist and has to go back through its own free
    // function.
    QByteArray result(text, qsizetype(length));
    plist_to_xml_free(text);
    return result;
}

QByteArray plistNodeToBinary(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    // A failed conversion shows up as an empty result, with no reason given.
    if (!bytes)
        return {};
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}
