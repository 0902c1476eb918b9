/*
 * Builds and checks the outer form of a keyed archive, a top dictionary whose object table is
 * addressed by index. When writing, finishKeyedArchive puts that dictionary around a table the
 * caller has filled and serializes it. When reading, openKeyedArchive fills a
 * KeyedArchiveEnvelope, and later lookups turn reference nodes into table entries through
 * keyedReference. The envelope holds borrowed node pointers, so the parsed tree must outlive it.
 */
#include "platform/plist/KeyedArchiveNodes.h"

namespace {

const char kArchiverName[] = "NSKeyedArchiver";

} // namespace

plist_t newKeyedClassDescription(const char* className, const char* superclass)
{
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(className));
    if (superclass)
        plist_array_append_item(classes, plist_new_string(superclass));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classes", classes);
    plist_dict_set_item(description, "$classname", plist_new_string(className));
    return description;
}

QByteArray finishKeyedArchive(plist_t objects, uint64_t rootReference)
{
    // top owns the whole tree, because libplist containers take over the nodes put into them. The
    // object table is therefore freed on return, after the bytes have been made.
    PlistNodePtr top(plist_new_dict());
    plist_dict_set_item(top.get(), "$version", plist_new_uint(kKeyedArchiveVersion));
    plist_dict_set_item(top.get(), "$archiver", plist_new_string(kArchiverName));
    plist_t rootEntry = plist_new_dict();
    plist_dict_set_item(rootEntry, "root", plist_new_uid(rootReference));
    plist_dict_set_item(top.get(), "$top", rootEntry);
    plist_dict_set_item(top.get(), "$objects", objects);
    return plistNodeToBinary(top.get());
}

bool isKeyedArchive(plist_t top)
{
    return top && plist_get_node_type(top) == PLIST_DICT &&
           plistString(plist_dict_get_item(top, "$archiver")) == QLatin1String(kArchiverName);
}

bool keyedReference(plist_t node, uint64_t* reference)
{
    if (!node)
        return false;
    if (plist_get_node_type(node) == PLIST_UID) {
        plist_get_uid_val(node, reference);
        return true;
    }
    // Exactly one key is required, so a larger dictionary that happens to hold CF$UID is not taken
    // for a reference. {"CF$UID": 5} yields 5; when the answer is false, *reference keeps its old
    // value.
    if (plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1) {
        plist_t value = plist_dict_get_item(node, "CF$UID");
        if (value && plist_get_node_type(value) == PLIST_UINT) {
            plist_get_uint_val(value, reference);
            return true;
        }
    }
    return false;
}

plist_t KeyedArchiveEnvelope::objectAt(plist_t referenceNode) const
{
    uint64_t reference = 0;
    return keyedReference(referenceNode, &reference) ? object(reference) : nullptr;
}

QString KeyedArchiveEnvelope::classNameOf(plist_t objectNode) const
{
    if (!objectNode || plist_get_node_type(objectNode) != PLIST_DICT)
        return {};
    // The $class entry is itself a reference into the table. A missing entry gives a null node,
    // which objectAt answers with nullptr.
    plist_t description = objectAt(plist_dict_get_item(objectNode, "$class"));
    if (!description || plist_get_node_type(description) != PLIST_DICT)
        return {};
    return plistString(plist_dict_get_item(description, "$classname"));
}

// The checks go from the outside in, each relying on the one before. A refusal can leave the
// envelope partly filled, so use it only after an empty answer.
QString openKeyedArchive(plist_t top, KeyedArchiveEnvelope* envelope)
{
    if (!top || plist_get_node_type(top) != PLIST_DICT)
        return QStringLiteral("the archive's root is not a dictionary");
    if (!isKeyedArchive(top))
        return QStringLiteral("the archive was not made by a keyed archiver");
    plist_t version = plist_dict_get_item(top, "$version");
    if (!version || plist_get_node_type(version) != PLIST_UINT)
        return QStringLiteral("the archive has no version");
    uint64_t versionNumber = 0;
    plist_get_uint_val(version, &versionNumber);
    if (versionNumber != kKeyedArchiveVersion)
        return QStringLiteral("the archive has the unsupported version %1")
            .arg(qint64(versionNumber));
    plist_t objects = plist_dict_get_item(top, "$objects");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY)
        return QStringLiteral("the archive has no object table");
    envelope->objects = plistArrayItems(objects);
    if (envelope->objects.isEmpty() ||
        plistString(envelope->objects.first()) != QLatin1String("$null"))
        return QStringLiteral("the archive's object table does not start with $null");
    plist_t topEntries = plist_dict_get_item(top, "$top");
    if (!topEntries || plist_get_node_type(topEntries) != PLIST_DICT ||
        !keyedReference(plist_dict_get_item(topEntries, "root"), &envelope->root))
        return QStringLiteral("the archive names no root object");
    // Root 0 means nil and passes, which leaves the decision to the caller. With 7 objects in the
    // table, roots 0 to 6 pass and 7 is refused.
    if (envelope->root != 0 && !envelope->object(envelope->root))
        return QStringLiteral("the archive's root refers to no object");
    return {};
}
