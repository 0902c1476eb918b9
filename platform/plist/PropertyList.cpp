/*
 * Turns property-list bytes or files into Qt values and back, with a libplist tree as the
 * short-lived step between them. The file readers load the bytes and hand them to the in-memory
 * readers, so a successful load ends in read(), which checks, parses and converts in that order. A
 * non-empty error is what marks a result as failed. The writers build a tree from the value, then
 * serialise it.
 */
#include "platform/plist/PropertyList.h"

#include "platform/plist/PlistNode.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool looksBinary(const QByteArray& document)
{
    return document.startsWith("bplist");
}

PropertyList::ReadResult failure(const QString& error)
{
    PropertyList::ReadResult result;
    result.error = error;
    return result;
}

// After a read error the bytes read so far still come back, so callers must test error and not the
// bytes. An empty file is no error here; read() refuses it.
QByteArray readWhole(const QString& path, const PropertyListLimits& limits, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return {};
    }
    // Tested before readAll() so an oversized file is not loaded; exactly maxInputBytes passes.
    if (file.size() > limits.maxInputBytes) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limits.maxInputBytes);
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return bytes;
}

} // namespace

PropertyList::ReadResult PropertyList::read(const QByteArray& document,
                                            const PropertyListLimits& limits)
{
    if (document.isEmpty())
        return failure(QStringLiteral("the document is empty"));
    QString problem;
    const PlistNodePtr root = parseCheckedPropertyList(document, limits, &problem);
    // A null root has two causes: text in problem means the check refused the document, no text
    // means libplist could not parse it.
    if (!problem.isEmpty())
        return failure(problem);
    if (!root)
        return failure(looksBinary(document)
                           ? QStringLiteral("the binary property list does not parse")
                           : QStringLiteral("the XML property list does not parse"));
    ReadResult result;
    result.value = plistNodeToVariant(root.get());
    if (!result.value.isValid())
        return failure(QStringLiteral("the property list holds an unsupported value"));
    return result;
}

PropertyList::ReadResult PropertyList::readFile(const QString& path,
                                                const PropertyListLimits& limits)
{
    QString error;
    const QByteArray bytes = readWhole(path, limits, &error);
    if (!error.isEmpty())
        return failure(error);
    return read(bytes, limits);
}

PropertyList::ReadResult PropertyList::readDictionary(const QByteArray& document,
                                                      const PropertyListLimits& limits)
{
    ReadResult result = read(document, limits);
    // A failed read keeps its own error; only a value of another type, such as a QVariantList
    // root, gets this message.
    if (result.ok() && result.value.metaType().id() != QMetaType::QVariantMap)
        return failure(QStringLiteral("the root of the property list is not a dictionary"));
    return result;
}

PropertyList::ReadResult PropertyList::readDictionaryFile(const QString& path,
                                                          const PropertyListLimits& limits)
{
    QString error;
    const QByteArray bytes = readWhole(path, limits, &error);
    if (!error.isEmpty())
        return failure(error);
    return readDictionary(bytes, limits);
}

QByteArray PropertyList::toXml(const QVariant& value, QString* error)
{
    QString problem;
    PlistNodePtr root = variantToPlistNode(value, &problem);
    if (!root) {
        if (error)
            *error = problem;
        return {};
    }
    return plistNodeToXml(root.get());
}

QByteArray PropertyList::toBinary(const QVariant& value, QString* error)
{
    QString problem;
    PlistNodePtr root = variantToPlistNode(value, &problem);
    if (!root) {
        if (error)
            *error = problem;
        return {};
    }
    return plistNodeToBinary(root.get());
}

bool PropertyList::writeXmlFile(const QString& path, const QVariant& value, QString* error)
{
    QString problem;
    const QByteArray xml = toXml(value, &problem);
    // With problem empty, the value converted but the tree gave no bytes, so a fallback text keeps
    // the error from being blank.
    if (xml.isEmpty()) {
        if (error)
            *error = problem.isEmpty() ? QStringLiteral("nothing to write") : problem;
        return false;
    }
    QSaveFile file(path);
    // The chain stops at the first failure, so commit() runs only after a full write; otherwise
    // the file at path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
