/*
 * Converts between a map of named byte arrays and a keyed archive, a property list whose objects
 * sit in one flat array and name each other by index. Writing lays out that array with indexes
 * worked out beforehand, then leaves the envelope to finishKeyedArchive(). Reading sets limits
 * from the archive's size, has the list parsed under them, and gives the tree to an Unarchiver,
 * which opens the envelope, checks the root's class and resolves each pair of key and value
 * references. A failure on reading yields an Invalid result with a message and no entries.
 */
#include "platform/plist/KeyedArchive.h"

#include "platform/plist/KeyedArchiveNodes.h"
#include "platform/plist/PropertyListLimits.h"

#include <QHash>
#include <QSet>

namespace {

// A keyed archive nests at most four levels (top dictionary, $objects, an
// object, its reference arrays); a little slack for $classes.
constexpr int kArchiveMaxDepth = 8;

// Turns a parsed tree into a result, once. It borrows the tree and the limits, so both must
// outlive it; the bytes it returns are copies.
class Unarchiver {
public:
    Unarchiver(plist_t top, const KeyedArchive::Limits& limits) : m_top(top), m_limits(limits) {}
    KeyedArchive::Result run();

private:
    // Keeps the first message and returns an empty string, so keyAt() can report and return in one
    // step. An empty key is possible too, so callers must look at m_error, not at the key.
    QString fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return {};
    }
    plist_t object(uint64_t reference) const { return m_envelope.object(reference); }
    QString classNameOf(plist_t objectNode) const { return m_envelope.classNameOf(objectNode); }
    QString keyAt(uint64_t reference);
    bool dataAt(uint64_t reference, QByteArray* data);

    plist_t m_top;
    const KeyedArchive::Limits& m_limits;
    KeyedArchiveEnvelope m_envelope;
    QString m_error;
    // Bytes already read, by object index; only successful reads are entered.
    QHash<uint64_t, QByteArray> m_dataCache;
};

// Accepts a plain string, or an NSString or NSMutableString object with its text under
// "NS.string". Failure shows only in m_error.
QString Unarchiver::keyAt(uint64_t reference)
{
    plist_t node = object(reference);
    // Index 0 is where the writers below put the string "$null"; without this test it could pass
    // as a key of that name.
    if (!node || reference == 0)
        return fail(QStringLiteral("a key refers to no object"));
    // Type identifiers never hold U+0000, and such a key could not be
    // archived again unchanged.
    auto checked = [this](const QString& key) {
        return key.contains(QChar(0)) ? fail(QStringLiteral("a key holds a NUL character")) : key;
    };
    if (plist_get_node_type(node) == PLIST_STRING)
        return checked(plistString(node));
    const QString className = classNameOf(node);
    if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString")) {
        plist_t text = plist_dict_get_item(node, "NS.string");
        if (text && plist_get_node_type(text) == PLIST_STRING)
            return checked(plistString(text));
        return fail(QStringLiteral("a key of class %1 holds no string").arg(className));
    }
    return fail(QStringLiteral("a key is an object of class \"%1\", not a string")
                    .arg(className.isEmpty() ? QStringLiteral("unknown") : className));
}

// Accepts plain data, or an NSData or NSMutableData object with its bytes under "NS.data". Returns
// false with m_error set when there is neither.
bool Unarchiver::dataAt(uint64_t reference, QByteArray* data)
{
    // Many entries may name the same object. The cached array is implicitly shared, so they all
    // use one copy of the bytes.
    const auto cached = m_dataCache.constFind(reference);
    if (cached != m_dataCache.cend()) {
        *data = cached.value();
        return true;
    }
    plist_t node = object(reference);
    if (!node || reference == 0) {
        fail(QStringLiteral("a value refers to no object"));
        return false;
    }
    plist_t bytesNode = nullptr;
    if (plist_get_node_type(node) == PLIST_DATA) {
        bytesNode = node;
    } else {
        const QString className = classNameOf(node);
        if (className != QLatin1String("NSData") && className != QLatin1String("NSMutableData")) {
            fail(QStringLiteral("a value is an object of class \"%1\", not data")
                     .arg(className.isEmpty() ? QStringLiteral("unknown") : className));
            return false;
        }
        bytesNode = plist_dict_get_item(node, "NS.data");
        if (!bytesNode || plist_get_node_type(bytesNode) != PLIST_DATA) {
            fail(QStringLiteral("a value of class %1 holds no bytes").arg(className));
            return false;
        }
    }
    uint64_t length = 0;
    // The pointer belongs to the node, so the bytes are copied out to outlast the tree. Data of
    // length 0 gives an array that is empty but not null.
    const char* bytes = plist_get_data_ptr(bytesNode, &length);
    *data = (bytes && length) ? QByteArray(bytes, qsizetype(length)) : QByteArray("");
    m_dataCache.insert(reference, *data);
    return true;
}

KeyedArchive::Result Unarchiver::run()
{
    KeyedArchive::Result result;
    // Drops the entries read so far, so a refused archive never hands out part of its dictionary.
    auto invalid = [&](const QString& message) {
        result.status = KeyedArchive::Result::Status::Invalid;
        result.error = message;
        result.dictionary.clear();
        return result;
    };
    if (const QString refused = openKeyedArchive(m_top, &m_envelope); !refused.isEmpty())
        return invalid(refused);
    const uint64_t rootReference = m_envelope.root;
    // A null root comes in two forms: the reference 0, and an object of class NSNull as
    // archiveNull() writes it.
    if (rootReference == 0) {
        result.status = KeyedArchive::Result::Status::Null;
        return result;
    }
    plist_t root = object(rootReference);
    const QString className = classNameOf(root);
    if (className == QLatin1String("NSNull")) {
        result.status = KeyedArchive::Result::Status::Null;
        return result;
    }
    if (className != QLatin1String("NSDictionary") &&
        className != QLatin1String("NSMutableDictionary"))
        return invalid(QStringLiteral("the archive's root is an object of class \"%1\", not a "
                                      "dictionary")
                           .arg(className.isEmpty() ? QStringLiteral("unknown") : className));

    plist_t keys = plist_dict_get_item(root, "NS.keys");
    plist_t values = plist_dict_get_item(root, "NS.objects");
    // A dictionary with neither list counts as empty; one with only one of them is refused below.
    if (!keys && !values) {
        result.status = KeyedArchive::Result::Status::Dictionary;
        return result;
    }
    if (!keys || !values || plist_get_node_type(keys) != PLIST_ARRAY ||
        plist_get_node_type(values) != PLIST_ARRAY)
        return invalid(QStringLiteral("the dictionary's keys or values are missing"));
    const uint32_t count = plist_array_get_size(keys);
    if (count != plist_array_get_size(values))
        return invalid(QStringLiteral("the dictionary has %1 keys but %2 values")
                           .arg(count)
                           .arg(plist_array_get_size(values)));
    // The object limit set before parsing leaves slack, so the number of entries is held to its
    // own limit here.
    if (qint64(count) > m_limits.maxEntries)
        return invalid(
            QStringLiteral("the dictionary has more than %1 entries").arg(m_limits.maxEntries));

    // libplist finds an array's n-th item by walking the array from its
    // start, so the references are taken in one pass each.
    const QList<plist_t> keyItems = plistArrayItems(keys);
    const QList<plist_t> valueItems = plistArrayItems(values);
    // The two lists run in parallel: key i belongs to value i.
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t keyReference = 0;
        uint64_t valueReference = 0;
        if (!keyedReference(keyItems.value(i), &keyReference) ||
            !keyedReference(valueItems.value(i), &valueReference))
            return invalid(QStringLiteral("entry %1 of the dictionary is not a reference").arg(i));
        // The root would also fail as a key or value for its class, but this message names the
        // real problem.
        if (keyReference == rootReference || valueReference == rootReference)
            return invalid(QStringLiteral("the dictionary contains itself"));
        const QString key = keyAt(keyReference);
        // Tested before the value is read, so the message is about the key.
        if (!m_error.isEmpty())
            return invalid(m_error);
        QByteArray data;
        if (!dataAt(valueReference, &data))
            return invalid(m_error);
        // Two references may lead to equal strings, and insert() would silently replace the
        // earlier value.
        if (result.dictionary.contains(key))
            return invalid(QStringLiteral("the key \"%1\" appears twice").arg(key));
        result.dictionary.insert(key, data);
    }
    result.status = KeyedArchive::Result::Status::Dictionary;
    return result;
}

} // namespace

QByteArray KeyedArchive::archiveDictionary(const DataDictionary& source)
{
    // libplist ends a string at U+0000; a key holding one can't be archived
    // as it is (type identifiers never do).
    DataDictionary dictionary = source;
    // Works on the copy. Cut at the NUL, a key would be stored under a shorter name and might
    // equal another key, which the reader refuses as a duplicate.
    dictionary.removeIf([](const auto& entry) {
        if (!entry.key().contains(QChar(0)))
            return false;
        // The NUL is shown as a question mark, since it would also end the name in the message.
        qWarning("Not archived: the pasteboard type \"%s\" holds a NUL character",
                 qPrintable(QString(entry.key()).replace(QChar(0), QLatin1Char('?'))));
        return true;
    });
    // $objects: $null, the dictionary, its keys, its values, its class.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    // Counted after the removal above, because the indexes below rest on it. With two entries, the
    // keys are objects 2 and 3, the values 4 and 5 and the class 6; with none, the class is 2.
    const uint64_t count = uint64_t(dictionary.size());
    const uint64_t firstKey = 2;
    const uint64_t firstValue = firstKey + count;
    const uint64_t classReference = firstValue + count;

    plist_t keys = plist_new_array();
    plist_t values = plist_new_array();
    for (uint64_t i = 0; i < count; ++i) {
        // References are written before the objects they name exist, so the appends below must
        // follow exactly the computed order.
        plist_array_append_item(keys, plist_new_uid(firstKey + i));
        plist_array_append_item(values, plist_new_uid(firstValue + i));
    }
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "NS.keys", keys);
    plist_dict_set_item(root, "NS.objects", values);
    plist_dict_set_item(root, "$class", plist_new_uid(classReference));
    plist_array_append_item(objects, root);
    // Both loops walk the same unchanged map, so the n-th key and the n-th value belong to one
    // entry.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        plist_array_append_item(objects, plist_new_string(it.key().toUtf8().constData()));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        plist_array_append_item(
            objects, plist_new_data(it.value().constData(), uint64_t(it.value().size())));
    plist_array_append_item(objects, newKeyedClassDescription("NSDictionary", nullptr));
    // 1 is the dictionary's index, right after "$null".
    return finishKeyedArchive(objects, 1);
}

QByteArray KeyedArchive::archiveNull()
{
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t null = plist_new_dict();
    // The class description is appended third, at index 2.
    plist_dict_set_item(null, "$class", plist_new_uid(2));
    plist_array_append_item(objects, null);
    plist_array_append_item(objects, newKeyedClassDescription("NSNull", nullptr));
    return finishKeyedArchive(objects, 1);
}

KeyedArchive::Result KeyedArchive::unarchiveDictionary(const QByteArray& archive,
                                                       const Limits& limits)
{
    // A new result is Invalid, so the early returns need only set the message.
    Result result;
    if (archive.isEmpty()) {
        result.error = QStringLiteral("the archive is empty");
        return result;
    }
    PropertyListLimits plistLimits;
    plistLimits.maxInputBytes = limits.maxArchiveBytes;
    plistLimits.maxDepth = kArchiveMaxDepth;
    // Refuses such strings before any are read back, where libplist would cut them short.
    plistLimits.refuseNulInStrings = true;
    // Each entry needs a key, a value and two references, plus a handful of
    // fixed objects.
    plistLimits.maxObjects = 4 * limits.maxEntries + 64;
    // Twice the archive's size leaves room for UTF-16 text, which the check counts at 3 bytes for
    // every 2; the 96 matches its cost per object. With default limits, an archive of 1000 bytes
    // may expand to 2000 + 96 * 400,064 = 38,408,144 bytes.
    plistLimits.maxExpandedBytes = 2 * archive.size() + 96 * plistLimits.maxObjects;

    QString problem;
    const PlistNodePtr top = parseCheckedPropertyList(archive, plistLimits, &problem);
    if (!problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    if (!top) {
        result.error = QStringLiteral("the archive is not a property list");
        return result;
    }
    // top owns the tree and lives until run() has returned.
    return Unarchiver(top.get(), limits).run();
}
