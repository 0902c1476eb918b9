/*
 * Converts a tree of ArchivedObject values to a keyed archive and back. For writing, Writer walks
 * the tree recursively, gives each object a slot in a flat table and links the slots by index. For
 * reading, unarchive checks the size, parses under limits, opens the envelope and lets Reader
 * follow the references from the root. Reader::object and Reader::readField call each other for
 * nested arrays, sharing the set of objects being read and the first error met.
 */
#include "platform/plist/KeyedObjectArchive.h"

#include "platform/plist/KeyedArchiveNodes.h"
#include "platform/plist/PropertyListLimits.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstdlib>

// A linear search in stored order, so the first of two fields with the same name wins. A field the
// reader skipped because it was nil looks the same here as one that was absent.
QVariant ArchivedObject::field(const QString& key) const
{
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return {};
}

// An array that is present but empty gives an empty list, which callers can tell apart from the
// nullopt of a missing one.
std::optional<QList<ArchivedObject>> ArchivedObject::array(const QString& key) const
{
    for (const auto& [name, items] : arrays)
        if (name == key)
            return items;
    return std::nullopt;
}

namespace {

// Writes objects into the archive's object table; each class is described
// once.
class Writer {
public:
    // The "$null" string takes index 0, which is why 0 can stand for nil and why m_next starts at
    // 1.
    Writer() : m_objects(plist_new_array())
    {
        plist_array_append_item(m_objects, plist_new_string("$null"));
    }
    // Writer does not free the table itself; archive() passes it on to finishKeyedArchive, which
    // takes ownership. Call this after the whole tree has been written.
    plist_t take() { return m_objects; }

    uint64_t add(plist_t node)
    {
        plist_array_append_item(m_objects, node);
        // The returned number must equal the node's index in the table, so nodes are to be
        // appended through this method and nowhere else after the constructor.
        return m_next++;
    }
    uint64_t classReference(const QString& name, const char* superclass)
    {
        // The name alone is the key, so a later call with another superclass would get the
        // description made first.
        const auto found = m_classes.constFind(name);
        if (found != m_classes.constEnd())
            return *found;
        const uint64_t reference =
            add(newKeyedClassDescription(name.toUtf8().constData(), superclass));
        m_classes.insert(name, reference);
        return reference;
    }
    uint64_t string(const QString& text)
    {
        return add(plist_new_string(text.toUtf8().constData()));
    }
    // Returns the object's reference. The slot is taken before the contents are written, so a
    // parent comes before its children. A root with one array of one fieldless object of another
    // class gives: 1 root, 2 array, 3 item, 4 the item's class, 5 NSArray, 6 the root's class.
    uint64_t object(const ArchivedObject& object)
    {
        plist_t node = plist_new_dict();
        // The table owns node from here on, but the pointer stays usable for filling it in while
        // further objects are appended.
        const uint64_t reference = add(node);
        for (const auto& [key, items] : object.arrays) {
            plist_t array = plist_new_dict();
            const uint64_t arrayReference = add(array);
            plist_t members = plist_new_array();
            // The parameter hides the method of the same name, hence this-> for the recursive
            // call.
            for (const ArchivedObject& item : items)
                plist_array_append_item(members, plist_new_uid(this->object(item)));
            plist_dict_set_item(array, "NS.objects", members);
            plist_dict_set_item(array, "$class", plist_new_uid(classReference("NSArray", nullptr)));
            plist_dict_set_item(node, key.toUtf8().constData(), plist_new_uid(arrayReference));
        }
        for (const auto& [key, value] : object.fields) {
            const QByteArray name = key.toUtf8();
            switch (value.typeId()) {
            case QMetaType::Bool:
                plist_dict_set_item(node, name.constData(), plist_new_bool(value.toBool()));
                break;
            case QMetaType::LongLong:
            case QMetaType::Int:
                // The cast keeps the bits of a negative number, so -1 is handed over as 2^64 - 1;
                // readField applies the opposite cast.
                plist_dict_set_item(node, name.constData(),
                                    plist_new_uint(uint64_t(value.toLongLong())));
                break;
            case QMetaType::QDateTime: {
                plist_t date = plist_new_dict();
                const uint64_t dateReference = add(date);
                // Qt counts milliseconds from the Unix epoch, while NS.time is in seconds from the
                // property-list epoch. A moment 1500 ms after the latter becomes 1.5.
                const double seconds = double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 -
                                       double(kPlistDateEpochOffset);
                plist_dict_set_item(date, "NS.time", plist_new_real(seconds));
                plist_dict_set_item(date, "$class",
                                    plist_new_uid(classReference("NSDate", nullptr)));
                plist_dict_set_item(node, name.constData(), plist_new_uid(dateReference));
                break;
            }
            default:
                // Other types go through QVariant::toString, so a double is stored as text and is
                // read back as a string.
                plist_dict_set_item(node, name.constData(),
                                    plist_new_uid(string(value.toString())));
                break;
            }
        }
        plist_dict_set_item(node, "$class",
                            plist_new_uid(classReference(object.className, nullptr)));
        return reference;
    }

private:
    plist_t m_objects;
    uint64_t m_next = 1;
    QHash<QString, uint64_t> m_classes;
};

// Rebuilds the object tree by following references. The envelope and limits are held by reference
// and must outlive the reader.
class Reader {
public:
    Reader(const KeyedArchiveEnvelope& envelope, const KeyedObjectArchive::Limits& limits)
        : m_envelope(envelope), m_limits(limits)
    {}

    std::optional<ArchivedObject> object(uint64_t reference, int depth)
    {
        // The root has depth 0 and the members of its arrays depth 1. With maxDepth 4, depth 4 is
        // still read and depth 5 is refused.
        if (depth > m_limits.maxDepth)
            return fail(QStringLiteral("the objects are nested too deeply"));
        // m_open holds the objects on the path from the root to here, so just a true cycle is
        // refused. An object named by two siblings is read twice, giving two copies.
        if (m_open.contains(reference))
            return fail(QStringLiteral("an object contains itself"));
        plist_t node = m_envelope.object(reference);
        // Reference 0 ends here too, since "$null" is a string and not a dictionary; this is how a
        // nil root is refused.
        if (!node || plist_get_node_type(node) != PLIST_DICT)
            return fail(QStringLiteral("a reference names no object"));
        ArchivedObject result;
        result.className = m_envelope.classNameOf(node);
        if (result.className.isEmpty())
            return fail(QStringLiteral("an object has no class"));
        m_open.insert(reference);
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            // libplist allocates the key for the caller, so it is freed as soon as it has been
            // copied and before any exit from the loop.
            free(key);
            if (name == QLatin1String("$class"))
                continue;
            if (!readField(name, value, depth, &result)) {
                // Leaving by break instead of return lets the iterator be freed and the reference
                // leave m_open on failure as well.
                ok = false;
                break;
            }
        }
        free(iterator);
        m_open.remove(reference);
        if (!ok)
            return std::nullopt;
        return result;
    }

    QString error;

private:
    std::optional<ArchivedObject> fail(const QString& why)
    {
        // The first message is kept, so the innermost cause is what unarchive reports.
        if (error.isEmpty())
            error = why;
        return std::nullopt;
    }

    // Booleans, integers and strings may stand directly in the object; other values must be
    // references into the table. On false, the error has already been set.
    bool readField(const QString& name, plist_t value, int depth, ArchivedObject* into)
    {
        switch (plist_get_node_type(value)) {
        case PLIST_BOOLEAN: {
            uint8_t on = 0;
            plist_get_bool_val(value, &on);
            into->fields.append({name, bool(on)});
            return true;
        }
        case PLIST_UINT: {
            uint64_t number = 0;
            plist_get_uint_val(value, &number);
            into->fields.append({name, qint64(number)});
            return true;
        }
        case PLIST_STRING:
            into->fields.append({name, plistString(value)});
            return true;
        default:
            break;
        }
        uint64_t reference = 0;
        if (!keyedReference(value, &reference)) {
            fail(QStringLiteral("the field %1 has a value of no known kind").arg(name));
            return false;
        }
        // The field is left out of the result, so field() later answers with an invalid QVariant.
        if (reference == 0) // nil
            return true;
        plist_t target = m_envelope.object(reference);
        if (!target) {
            fail(QStringLiteral("the field %1 names no object").arg(name));
            return false;
        }
        if (plist_get_node_type(target) == PLIST_STRING) {
            into->fields.append({name, plistString(target)});
            return true;
        }
        const QString className = m_envelope.classNameOf(target);
        if (className == QLatin1String("NSString") ||
            className == QLatin1String("NSMutableString")) {
            into->fields.append({name, plistString(plist_dict_get_item(target, "NS.string"))});
            return true;
        }
        if (className == QLatin1String("NSDate")) {
            plist_t time = plist_dict_get_item(target, "NS.time");
            double seconds = 0;
            if (!time || plist_get_node_type(time) != PLIST_REAL) {
                fail(QStringLiteral("the date %1 has no time").arg(name));
                return false;
            }
            plist_get_real_val(time, &seconds);
            // NaN would pass the range comparison, hence the separate test. The bound keeps the
            // conversion to milliseconds within qint64: 1e11 seconds is about 1e14 ms, far below
            // 9.2e18.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) {
                fail(QStringLiteral("the date %1 is out of range").arg(name));
                return false;
            }
            into->fields.append(
                {name, QDateTime::fromMSecsSinceEpoch(
                           qint64((seconds + double(kPlistDateEpochOffset)) * 1000.0), Qt::UTC)});
            return true;
        }
        if (className == QLatin1String("NSArray") || className == QLatin1String("NSMutableArray")) {
            plist_t members = plist_dict_get_item(target, "NS.objects");
            if (!members || plist_get_node_type(members) != PLIST_ARRAY) {
                fail(QStringLiteral("the array %1 has no members").arg(name));
                return false;
            }
            QList<ArchivedObject> items;
            for (plist_t member : plistArrayItems(members)) {
                uint64_t itemReference = 0;
                if (!keyedReference(member, &itemReference)) {
                    fail(QStringLiteral("the array %1 holds a plain value").arg(name));
                    return false;
                }
                // Members are read as objects, so an array directly inside an array is refused:
                // its NS.objects entry is a plain array, which readField does not accept as a
                // field value.
                std::optional<ArchivedObject> item = object(itemReference, depth + 1);
                if (!item)
                    return false;
                items.append(std::move(*item));
            }
            into->arrays.append({name, std::move(items)});
            return true;
        }
        fail(QStringLiteral("the field %1 holds an object of class %2").arg(name, className));
        return false;
    }

    const KeyedArchiveEnvelope& m_envelope;
    const KeyedObjectArchive::Limits& m_limits;
    QSet<uint64_t> m_open;
};

} // namespace

QByteArray KeyedObjectArchive::archive(const ArchivedObject& root)
{
    Writer writer;
    const uint64_t reference = writer.object(root);
    return finishKeyedArchive(writer.take(), reference);
}

KeyedObjectArchive::Result KeyedObjectArchive::unarchive(const QByteArray& archive,
                                                         const Limits& limits)
{
    if (archive.size() > limits.maxArchiveBytes)
        return {std::nullopt, QStringLiteral("the archive is too large")};
    // These limits apply to the raw property list, before references are resolved, so maxDepth
    // here is separate from limits.maxDepth. With the default of 4 MiB, the expanded size may
    // reach 16 MiB.
    PropertyListLimits plistLimits;
    plistLimits.maxInputBytes = limits.maxArchiveBytes;
    plistLimits.maxDepth = 16;
    plistLimits.maxObjects = limits.maxObjects;
    plistLimits.maxExpandedBytes = 4 * limits.maxArchiveBytes;
    QString refused;
    const PlistNodePtr top = parseCheckedPropertyList(archive, plistLimits, &refused);
    if (!top)
        return {std::nullopt, refused.isEmpty() ? QStringLiteral("not a property list") : refused};
    KeyedArchiveEnvelope envelope;
    const QString opened = openKeyedArchive(top.get(), &envelope);
    if (!opened.isEmpty())
        return {std::nullopt, opened};
    // The envelope points into top, so top has to stay alive until the tree has been copied out.
    Reader reader(envelope, limits);
    std::optional<ArchivedObject> root = reader.object(envelope.root, 0);
    if (!root)
        return {std::nullopt, reader.error};
    return {std::move(root), QString()};
}
