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
    if (plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1) {
        plist_t value = plist_dict_get_item(node, "CF$UID");
        if (value && plist_get_node_type(value) == PLIST_UINT) {
            plist_get_uint_val(value, reference);
            return true;
        }
    }
    return false;
}
