/*
 * Writes and reads a flat list of records with text fields as a keyed archive whose root is an
 * array. For writing, ObjectTable collects the nodes, shares equal strings and hands out indices,
 * and the finished table passes to finishKeyedArchive. For reading, unarchive derives parser
 * limits from the record shape, parses, opens the envelope and leaves the walk to RecordReader.
 * The first mismatch refuses the whole archive, so no partial list is returned.
 */
#include "platform/plist/KeyedRecordArchive.h"

#include "platform/plist/KeyedArchiveNodes.h"
#include "platform/plist/PropertyListLimits.h"

#include <QHash>

namespace {

// Top dictionary, $objects, an object, its reference array; slack for
// $classes.
constexpr int kArchiveMaxDepth = 8;

// Appends the objects of an archive one by one and hands out their
// references; equal strings share one object, as the platform's archiver
// writes them.
class ObjectTable {
public:
    // "$null" must be the first node added, so that it gets reference 0 and no real object does.
    ObjectTable() : m_objects(plist_new_array()) { add(plist_new_string("$null")); }
    ~ObjectTable()
    {
        // Null after release(), when the table belongs to someone else.
        if (m_objects)
            plist_free(m_objects);
    }
    uint64_t add(plist_t node)
    {
        // The array owns the node, while m_nodes keeps a plain pointer at the same index, so at()
        // can find it without asking libplist. Both must grow together.
        plist_array_append_item(m_objects, node);
        m_nodes.append(node);
        return uint64_t(m_nodes.size() - 1);
    }
    uint64_t addString(const QString& text)
    {
        const auto found = m_strings.constFind(text);
        if (found != m_strings.cend())
            return found.value();
        // libplist ends a string at U+0000.
        QString cleaned = text;
        // Without this, "a", U+0000, "b" would be stored as just "a". The replacement also matters
        // for reading back, since unarchive asks the parser to refuse NUL in strings.
        cleaned.replace(QChar(0), QChar::ReplacementCharacter);
        const uint64_t reference = add(plist_new_string(cleaned.toUtf8().constData()));
        // The key is the original text, not the cleaned one, because the lookup above uses the
        // original.
        m_strings.insert(text, reference);
        return reference;
    }
    // Reserves a slot for an object filled in later.
    uint64_t reserve() { return add(plist_new_dict()); }
    plist_t at(uint64_t reference) const { return m_nodes.at(qsizetype(reference)); }
    plist_t release()
    {
        // Clearing the member keeps the destructor from freeing a table that now has another
        // owner.
        plist_t objects = m_objects;
        m_objects = nullptr;
        return objects;
    }

private:
    plist_t m_objects;
    QList<plist_t> m_nodes;
    QHash<QString, uint64_t> m_strings;
};

// Checks an opened envelope against one record shape. It keeps references to both, so they must
// outlive the reader.
class RecordReader {
public:
    RecordReader(const KeyedArchiveEnvelope& envelope, const KeyedRecordArchive::Shape& shape)
        : m_envelope(envelope), m_shape(shape)
    {}
    KeyedRecordArchive::Result run(const KeyedRecordArchive::Limits& limits);

private:
    std::optional<QString> stringAt(plist_t referenceNode) const;
    static QString nameOr(const QString& className)
    {
        return className.isEmpty() ? QStringLiteral("unknown") : className;
    }

    const KeyedArchiveEnvelope& m_envelope;
    const KeyedRecordArchive::Shape& m_shape;
};

// Accepts a reference to a plain string or to an NSString or NSMutableString object. A nullopt
// means no string was found, which differs from a string that is present and empty.
std::optional<QString> RecordReader::stringAt(plist_t referenceNode) const
{
    uint64_t reference = 0;
    // Reference 0 has to be ruled out by hand: the node there is itself a string, so nil would
    // otherwise be read as the text "$null".
    if (!keyedReference(referenceNode, &reference) || reference == 0)
        return std::nullopt;
    plist_t node = m_envelope.object(reference);
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) == PLIST_STRING)
        return plistString(node);
    const QString className = m_envelope.classNameOf(node);
    if (className != QLatin1String("NSString") && className != QLatin1String("NSMutableString"))
        return std::nullopt;
    plist_t text = plist_dict_get_item(node, "NS.string");
    if (!text || plist_get_node_type(text) != PLIST_STRING)
        return std::nullopt;
    return plistString(text);
}

KeyedRecordArchive::Result RecordReader::run(const KeyedRecordArchive::Limits& limits)
{
    auto refuse = [](const QString& why) { return KeyedRecordArchive::Result{std::nullopt, why}; };
    if (m_envelope.root == 0)
        return refuse(QStringLiteral("the archive's root is nil, not an array"));
    plist_t root = m_envelope.object(m_envelope.root);
    const QString rootClass = m_envelope.classNameOf(root);
    if (rootClass != QLatin1String("NSArray") && rootClass != QLatin1String("NSMutableArray"))
        return refuse(
            QStringLiteral("the archive's root is an object of class \"%1\", not an array")
                .arg(nameOr(rootClass)));
    plist_t items = plist_dict_get_item(root, "NS.objects");
    if (!items || plist_get_node_type(items) != PLIST_ARRAY)
        return refuse(QStringLiteral("the array holds no item list"));
    const QList<plist_t> references = plistArrayItems(items);
    // Tested before anything is reserved, so an oversized list costs no further memory. Exactly
    // maxRecords items are still accepted.
    if (references.size() > limits.maxRecords)
        return refuse(QStringLiteral("the array has more than %1 items").arg(limits.maxRecords));

    QList<KeyedRecordArchive::Record> records;
    records.reserve(references.size());
    for (qsizetype i = 0; i < references.size(); ++i) {
        uint64_t reference = 0;
        // The root is the array itself and cannot be one of its own items.
        if (!keyedReference(references.at(i), &reference) || reference == m_envelope.root)
            return refuse(QStringLiteral("item %1 is not a reference to an object").arg(i));
        plist_t item = m_envelope.object(reference);
        // Index 0 does hold a node, "$null", so the null test alone would let a nil item through
        // to the class check.
        if (!item || reference == 0)
            return refuse(QStringLiteral("item %1 refers to no object").arg(i));
        const QString itemClass = m_envelope.classNameOf(item);
        // An exact match on $classname; the $classes list of superclasses is not consulted. A
        // missing class is refused here too and reported as "unknown".
        if (itemClass != m_shape.className)
            return refuse(QStringLiteral("item %1 is an object of class \"%2\", not \"%3\"")
                              .arg(i)
                              .arg(nameOr(itemClass), m_shape.className));
        KeyedRecordArchive::Record record;
        record.reserve(m_shape.fields.size());
        // The order of the shape decides the order of the values, whatever order the item's keys
        // have in the archive.
        for (const QString& field : m_shape.fields) {
            const std::optional<QString> value =
                stringAt(plist_dict_get_item(item, field.toUtf8().constData()));
            if (!value)
                return refuse(
                    QStringLiteral("item %1 holds no string under \"%2\"").arg(i).arg(field));
            record.append(*value);
        }
        records.append(record);
    }
    return KeyedRecordArchive::Result{records, {}};
}

} // namespace

QByteArray KeyedRecordArchive::archive(const Shape& shape, const QList<Record>& records)
{
    // $objects: $null, the array, then each item with its strings, then the
    // two class descriptions.
    ObjectTable table;
    // Reserved first, so the array gets reference 1. One record with the text "a" in both of two
    // fields then gives: 2 the item, 3 "a", 4 the item class, 5 the NSArray class, with both
    // fields pointing to 3.
    const uint64_t arrayReference = table.reserve();
    QList<uint64_t> itemReferences;
    itemReferences.reserve(records.size());
    QList<plist_t> items;
    for (const Record& record : records) {
        const uint64_t itemReference = table.reserve();
        itemReferences.append(itemReference);
        plist_t item = table.at(itemReference);
        items.append(item);
        for (qsizetype f = 0; f < shape.fields.size(); ++f) {
            const uint64_t value = table.addString(record.value(f));
            plist_dict_set_item(item, shape.fields.at(f).toUtf8().constData(),
                                plist_new_uid(value));
        }
    }
    const uint64_t itemClass =
        table.add(newKeyedClassDescription(shape.className.toUtf8().constData(), nullptr));
    const uint64_t arrayClass = table.add(newKeyedClassDescription("NSArray", nullptr));
    // The class references exist only once all items and strings are in the table, so $class is
    // filled in by a second pass.
    for (plist_t item : items)
        plist_dict_set_item(item, "$class", plist_new_uid(itemClass));
    plist_t array = table.at(arrayReference);
    plist_t references = plist_new_array();
    for (uint64_t reference : itemReferences)
        plist_array_append_item(references, plist_new_uid(reference));
    plist_dict_set_item(array, "NS.objects", references);
    plist_dict_set_item(array, "$class", plist_new_uid(arrayClass));
    // The table gives up ownership here, and finishKeyedArchive frees the nodes after serializing
    // them.
    return finishKeyedArchive(table.release(), arrayReference);
}

KeyedRecordArchive::Result KeyedRecordArchive::unarchive(const QByteArray& archive,
                                                         const Shape& shape, const Limits& limits)
{
    if (archive.isEmpty())
        return {std::nullopt, QStringLiteral("the archive is empty")};
    PropertyListLimits plistLimits;
    plistLimits.maxInputBytes = limits.maxArchiveBytes;
    plistLimits.maxDepth = kArchiveMaxDepth;
    plistLimits.refuseNulInStrings = true;
    // Each record: its object, a reference and a key per field, its strings.
    const qint64 perRecord = 2 + 3 * qint64(shape.fields.size());
    // With two fields, perRecord is 2 + 3 * 2 = 8, so 10,000 records allow 80,064 objects. A shape
    // with more fields raises the limit by itself.
    plistLimits.maxObjects = perRecord * limits.maxRecords + 64;
    // Grows with the input as well as with the object limit: for those 80,064 objects it is
    // 7,686,144 bytes plus twice the archive's size.
    plistLimits.maxExpandedBytes = 2 * archive.size() + 96 * plistLimits.maxObjects;
    QString problem;
    const PlistNodePtr top = parseCheckedPropertyList(archive, plistLimits, &problem);
    // The refusal is tested before the node, because a parse that fails after the checks have
    // passed leaves problem empty and top null.
    if (!problem.isEmpty())
        return {std::nullopt, problem};
    if (!top)
        return {std::nullopt, QStringLiteral("the archive is not a property list")};
    KeyedArchiveEnvelope envelope;
    if (const QString refused = openKeyedArchive(top.get(), &envelope); !refused.isEmpty())
        return {std::nullopt, refused};
    return RecordReader(envelope, shape).run(limits);
}
