/*
 * Turns a folder of scripts into keyed-archive bytes and back. Writing fills one root object whose
 * plain values go into fields and whose scripts go, in order, into an array of child objects;
 * reading checks class names and value types before it copies a value into a record. The first
 * mismatch in a required value ends the read with a null result and a reason, so a caller gets a
 * complete folder or none.
 */
#include "preferences/scripts/ScriptRecords.h"

#include "platform/plist/KeyedObjectArchive.h"

namespace {

const QString kFolderClass = QStringLiteral("ScriptFolder");
const QString kItemClass = QStringLiteral("ScriptItem");

// Takes the value only if it is stored as text, without conversion, so a number or an invalid
// variant is refused. On failure *into keeps its old value; error must not be null.
bool readString(const ArchivedObject& object, const QString& key, QString* into, QString* error)
{
    const QVariant value = object.field(key);
    if (value.typeId() != QMetaType::QString) {
        *error = QStringLiteral("%1 has no text \"%2\"").arg(object.className, key);
        return false;
    }
    *into = value.toString();
    return true;
}

ScriptItemPtr readItem(const ArchivedObject& object, QString* error)
{
    if (object.className != kItemClass) {
        *error = QStringLiteral("a script is a %1").arg(object.className);
        return nullptr;
    }
    auto item = std::make_shared<ScriptItem>();
    if (!readString(object, QStringLiteral("name"), &item->name, error) ||
        !readString(object, QStringLiteral("type"), &item->type, error) ||
        !readString(object, QStringLiteral("script"), &item->script, error))
        return nullptr;
    // Lenient where the texts are strict: a stored integer 1 reads as true and 0 as false. Text
    // that is no number also gives false, since toLongLong() then returns 0.
    const QVariant shown = object.field(QStringLiteral("showInMenu"));
    item->showInMenu = shown.typeId() == QMetaType::Bool ? shown.toBool()
                       : shown.isValid()                 ? shown.toLongLong() != 0
                                                         : false;
    return item;
}

} // namespace

QByteArray archiveScriptFolder(const ScriptFolder& folder)
{
    ArchivedObject root;
    root.className = kFolderClass;
    QList<ArchivedObject> items;
    for (const ScriptItemPtr& item : folder.children) {
        ArchivedObject archived;
        archived.className = kItemClass;
        archived.fields = {{QStringLiteral("name"), item->name},
                           {QStringLiteral("type"), item->type},
                           {QStringLiteral("script"), item->script},
                           {QStringLiteral("showInMenu"), item->showInMenu}};
        items.append(archived);
    }
    root.arrays = {{QStringLiteral("children"), items}};
    root.fields = {{QStringLiteral("name"), folder.name},
                   {QStringLiteral("type"), folder.type},
                   {QStringLiteral("date"), folder.date}};
    return KeyedObjectArchive::archive(root);
}

ScriptFolderPtr unarchiveScriptFolder(const QByteArray& archive, QString* error)
{
    // Gives the helpers a string to write to even when the caller passed no error pointer.
    QString why;
    QString* reason = error ? error : &why;
    const KeyedObjectArchive::Result read = KeyedObjectArchive::unarchive(archive);
    if (!read.root) {
        *reason = read.error;
        return nullptr;
    }
    const ArchivedObject& object = *read.root;
    if (object.className != kFolderClass) {
        *reason = QStringLiteral("the archive holds a %1").arg(object.className);
        return nullptr;
    }
    auto folder = std::make_shared<ScriptFolder>();
    if (!readString(object, QStringLiteral("name"), &folder->name, reason) ||
        !readString(object, QStringLiteral("type"), &folder->type, reason))
        return nullptr;
    const QVariant date = object.field(QStringLiteral("date"));
    if (date.typeId() != QMetaType::QDateTime) {
        *reason = QStringLiteral("the folder has no date");
        return nullptr;
    }
    folder->date = date.toDateTime();
    // An empty array is a folder without scripts and is accepted; no array at all refuses the
    // folder.
    const std::optional<QList<ArchivedObject>> children = object.array(QStringLiteral("children"));
    if (!children) {
        *reason = QStringLiteral("the folder has no scripts array");
        return nullptr;
    }
    // One script that can't be read refuses the whole folder. ScriptStore then keeps the original
    // bytes, whereas a folder returned without that script would lose it at the next save.
    for (const ArchivedObject& child : *children) {
        ScriptItemPtr item = readItem(child, reason);
        if (!item)
            return nullptr;
        folder->children.append(item);
    }
    return folder;
}
