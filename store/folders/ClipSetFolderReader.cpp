/*
 * Reads and checks clip-set folders and clip files, reporting each refusal as a status with a
 * problem text. readClipSetFolder() lists the folder, reads its clip-set file and returns the clip
 * files only by name, in import order; readClipFile() then reads one clip file per call. Both go
 * through readFlatDictionary(), which bounds the bytes read and the parser's work. The functions
 * share no mutable state, so several threads can read different files at once.
 */
#include "store/folders/ClipSetFolderReader.h"

#include "platform/plist/PropertyList.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ClipSetFolderFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace {

enum class Kind { String, Date, Boolean };

struct KeyKind {
    const char* key;
    Kind kind;
};

// The types the format gives the keys of a clip-set file. A clip file's
// keys are not checked here: only its data dictionary must be usable, and
// the store takes the fallback of any other key whose value has another
// type (the hash is computed from the data anyway).
constexpr KeyKind kClipSetKeys[] = {
    {"createdDate", Kind::Date},  {"updatedDate", Kind::Date},   {"name", Kind::String},
    {"recordName", Kind::String}, {"syncStatus", Kind::Boolean},
};

// Goes by the stored type and never converts, so a date written as text is refused. A whole number
// passes for a Boolean, and a QDateTime must also be valid.
bool hasKind(const QVariant& value, Kind kind)
{
    const int type = value.typeId();
    switch (kind) {
    case Kind::String:
        return type == QMetaType::QString;
    case Kind::Date:
        return type == QMetaType::QDateTime && value.toDateTime().isValid();
    case Kind::Boolean:
        return type == QMetaType::Bool || type == QMetaType::LongLong;
    }
    return false;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return QStringLiteral("a string");
    case Kind::Date:
        return QStringLiteral("a date");
    case Kind::Boolean:
        return QStringLiteral("a Boolean");
    }
    return {};
}

// Returns the first mismatch in table order, or an empty string. A missing key passes, so required
// keys need their own test, as readClipSetFolder() does for "createdDate" and "name".
template <size_t N> QString typeProblem(const QVariantMap& dictionary, const KeyKind (&keys)[N])
{
    for (const KeyKind& entry : keys) {
        const QString key = QLatin1String(entry.key);
        const auto found = dictionary.constFind(key);
        if (found != dictionary.cend() && !hasKind(*found, entry.kind))
            return QStringLiteral("\"%1\" is not %2").arg(key, kindName(entry.kind));
    }
    return {};
}

// Reads a regular file of at most maxBytes as a property list whose root is
// a dictionary. Devices, pipes and sockets are never opened (a pipe would
// block, a device would never end).
PropertyList::ReadResult readFlatDictionary(const QString& path, qint64 maxBytes)
{
    PropertyList::ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("the file does not exist");
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("it is not a regular file");
        return result;
    }
    if (info.size() > maxBytes) {
        result.error = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
        result.error =
            file.isOpen() ? QStringLiteral("it is not a regular file") : file.errorString();
        return result;
    }
    // One byte more than the size seen: a file that grew meanwhile is
    // noticed without reading more than the limit.
    const QByteArray bytes = file.read(std::min(info.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    // The size seen earlier may be out of date, so the limit is tested again on the bytes
    // received. A file that was exactly maxBytes long and has grown yields maxBytes + 1 bytes and
    // is refused here.
    if (bytes.size() > maxBytes) {
        result.error = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        return result;
    }
    PropertyListLimits limits;
    limits.maxInputBytes = maxBytes;
    // A clip or clip-set file is one flat dictionary; its data dictionary
    // is data, read on its own.
    limits.maxDepth = 4;
    limits.maxObjects = 4096;
    limits.maxExpandedBytes = 2 * maxBytes + (1 << 20);
    return PropertyList::readDictionary(bytes, limits);
}

// "Clip<n>.qzn" -> n; -1 for any other name.
qint64 clipNumber(const QString& name)
{
    // At most nine digits, so the number always fits a qint64. "Clip12.qzn" gives 12, while
    // "clip12.qzn" and "Clip1234567890.qzn" give -1 and count as names without a number.
    static const QRegularExpression pattern(QStringLiteral("^Clip([0-9]{1,9})\\.qzn$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

namespace ClipSetFolderReader {

// A file holding an empty dictionary also gives an empty map, so a failure shows only in *error.
// error must not be null: it is overwritten on success too.
QVariantMap readDictionaryFile(const QString& path, qint64 maxBytes, QString* error)
{
    const PropertyList::ReadResult read = readFlatDictionary(path, maxBytes);
    *error = read.error;
    return read.ok() ? read.value.toMap() : QVariantMap();
}

bool listFolder(const QString& path, QStringList* names, QString* error)
{
    names->clear();
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (!directory) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    for (;;) {
        // readdir() returns null both at the end of the folder and on an error, and leaves errno
        // alone at the end. Clearing errno before each call lets the test below tell the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            // The reason is taken before closedir(), which may change errno. names then holds just
            // the entries read so far, so a caller must not use it after false.
            if (errno != 0) {
                *error = QString::fromLocal8Bit(std::strerror(errno));
                ::closedir(directory);
                return false;
            }
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        names->append(QFile::decodeName(name));
    }
    ::closedir(directory);
    // readdir() gives no particular order; sorting makes the order of clip files without a number
    // repeatable.
    std::sort(names->begin(), names->end());
    return true;
}

ClipSetFolder readClipSetFolder(const QString& path)
{
    ClipSetFolder folder;
    // cleanPath() drops a trailing slash. Without it "/backup/Work/" would have an empty file
    // name, and the name of the clip-set file is derived from that.
    folder.path = QDir::cleanPath(path);
    const QFileInfo info(folder.path);
    folder.folderName = info.fileName();
    if (!info.exists() || !info.isDir()) {
        folder.status = ClipSetFolderStatus::notAFolder;
        folder.problem = QStringLiteral("it is not a folder");
        return folder;
    }
    QStringList names;
    QString error;
    if (!listFolder(folder.path, &names, &error)) {
        folder.status = ClipSetFolderStatus::cannotList;
        folder.problem = error;
        return folder;
    }
    folder.clipSetFileName = ClipSetFolderFormat::clipSetFileName(folder.folderName);
    if (!names.contains(folder.clipSetFileName)) {
        folder.status = ClipSetFolderStatus::noClipSetFile;
        folder.problem =
            QStringLiteral("it holds no clip-set file \"%1\"").arg(folder.clipSetFileName);
        return folder;
    }
    const PropertyList::ReadResult read = readFlatDictionary(
        folder.path + QLatin1Char('/') + folder.clipSetFileName, kMaxClipSetFileBytes);
    QString problem = read.ok() ? QString() : read.error;
    // The checks go from presence to type to content, and the first problem found is the one
    // reported. The test for an empty name relies on typeProblem() having shown it to be a string,
    // since toString() would turn a number into text too.
    if (problem.isEmpty()) {
        folder.dictionary = read.value.toMap();
        const QVariant name = folder.dictionary.value(QStringLiteral("name"));
        if (!folder.dictionary.contains(QStringLiteral("createdDate")))
            problem = QStringLiteral("it has no \"createdDate\"");
        else if (!folder.dictionary.contains(QStringLiteral("name")))
            problem = QStringLiteral("it has no \"name\"");
        else
            problem = typeProblem(folder.dictionary, kClipSetKeys);
        if (problem.isEmpty() && name.toString().isEmpty())
            problem = QStringLiteral("its \"name\" is empty");
        if (problem.isEmpty())
            folder.clipSetName = name.toString();
    }
    // dictionary is filled before its checks, so a refusal clears it again; clipSetName has not
    // been set at this point.
    if (!problem.isEmpty()) {
        folder.status = ClipSetFolderStatus::clipSetFileRefused;
        folder.problem = problem;
        folder.dictionary.clear();
        return folder;
    }

    QStringList others;
    QList<std::pair<qint64, QString>> numbered;
    const QString suffix = QLatin1Char('.') + BackupName::FileExtension;
    for (const QString& name : std::as_const(names)) {
        if (name == folder.clipSetFileName || !name.endsWith(suffix) ||
            name.size() <= suffix.size())
            continue;
        const qint64 number = clipNumber(name);
        if (number >= 0)
            numbered.append({number, name});
        else
            others.append(name);
    }
    // As text, "Clip10.qzn" sorts before "Clip2.qzn", so the numbers are compared instead.
    // Clip0.qzn, Clip10.qzn, Clip2.qzn and Old.qzn come out as Old, Clip10, Clip2, Clip0.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    folder.clipFiles = others;
    for (const auto& entry : std::as_const(numbered))
        folder.clipFiles.append(entry.second);
    folder.status = ClipSetFolderStatus::ok;
    return folder;
}

// status starts as refused, so each early return is a refusal with its problem set. "hashKey" only
// has to be present; its value is not looked at here.
ClipFile checkClip(QVariantMap dictionary)
{
    ClipFile clip;
    const auto archive = dictionary.constFind(QStringLiteral("dataDictionary"));
    if (archive == dictionary.cend())
        clip.problem = QStringLiteral("it has no \"dataDictionary\"");
    else if (!dictionary.contains(QStringLiteral("hashKey")))
        clip.problem = QStringLiteral("it has no \"hashKey\"");
    else if (archive->typeId() != QMetaType::QByteArray)
        clip.problem = QStringLiteral("\"dataDictionary\" is not data");
    if (!clip.problem.isEmpty())
        return clip;
    // The data size plus a flat 4096 for the remaining keys, so 10000 bytes of data count as
    // 14096.
    clip.bytes = archive->toByteArray().size() + 4096;
    clip.clip = CheckedClipFile::check(dictionary);
    if (!clip.clip.ok()) {
        clip.problem = clip.clip.problem;
        // Drops what the failed check left behind, so a refused clip carries only its problem text
        // and size.
        clip.clip = CheckedClipFile();
        return clip;
    }
    clip.status = ClipFileStatus::ok;
    return clip;
}

ClipFile readClipFile(const QString& path)
{
    const PropertyList::ReadResult read = readFlatDictionary(path, kMaxClipFileBytes);
    if (!read.ok()) {
        ClipFile clip;
        clip.problem = read.error;
        return clip;
    }
    return checkClip(read.value.toMap());
}

} // namespace ClipSetFolderReader
