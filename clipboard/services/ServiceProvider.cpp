/*
 * Turns a selection from another application into a stored clip, and passes a local file on to the
 * shell for sharing. service() filters the representations, chooses the category from those left
 * and hands the filled record to the store. Both entries answer with the message to show; an empty
 * answer means only that there is none, also on the paths where nothing was stored or shared.
 */
#include "clipboard/services/ServiceProvider.h"

#include "clipboard/engine/CaptureTypes.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardShell.h"
#include "clipboard/engine/CopyReader.h"
#include "foundation/utilities/LinkDetector.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipWriter.h"

#include <QFileInfo>
#include <QUrl>

#include <array>
#include <cstdio>

namespace {

// Representations an image selection does not keep.
constexpr std::array<QLatin1StringView, 3> kDroppedFromImages{
    ClipboardType::WebArchive, ClipboardType::RTFD, ClipboardType::HTML};

ClipDictionary keptRepresentations(const ClipboardContent& selection, bool reduced)
{
    ClipDictionary dictionary;
    for (const ClipboardContent::Entry& entry : selection.entries()) {
        const QString& type = entry.first;
        if (CaptureTypes::isLegacyFlavourType(type))
            continue;
        // Reduced works as an allow list, the full mode as a block list: a type known to neither
        // is dropped when reduced and kept otherwise.
        if (reduced ? !CaptureTypes::serviceTypes().contains(type)
                    : type.startsWith(ClipboardType::DynamicPrefix))
            continue;
        dictionary.insert(type, entry.second);
    }
    return dictionary;
}

} // namespace

ServiceProvider::ServiceProvider(Clipboard& clipboard)
    : errorMessage(QString::fromLatin1(kNoTextMessage)), m_clipboard(clipboard)
{}

QString ServiceProvider::service(const ClipboardContent& selection)
{
    std::puts("perform service");
    std::fflush(stdout);
    // Asked of the selection as it came, before the filter, so an image without a string beside it
    // is turned away too.
    if (!selection.string(ClipboardType::String)) {
        std::printf("error is:%s\n", qPrintable(errorMessage));
        std::fflush(stdout);
        return errorMessage;
    }

    const bool reduced = m_clipboard.def().boolForKey(DefaultsKey::ReduceDataTypes);
    ClipDictionary dictionary = keptRepresentations(selection, reduced);

    ClipData record;
    // Images come first: a selection with both a PNG and a string becomes an image clip, and its
    // clipText stays unset.
    if (dictionary.contains(ClipboardType::PNG) || dictionary.contains(ClipboardType::TIFF)) {
        record.category = ClipKind::Image;
        for (QLatin1StringView type : kDroppedFromImages)
            dictionary.remove(type);
    } else if (dictionary.contains(ClipboardType::String)) {
        const QByteArray data = dictionary.value(ClipboardType::String);
        if (!isValidUtf8(data))
            return {};
        const QString text = leadingCharacters(QString::fromUtf8(data), kTitleCharacterLimit + 1);
        // Only the leading characters are searched, so a link that starts beyond them leaves the
        // category at Text. The dictionary still holds the whole string.
        record.category = firstDetectedURL(text) ? ClipKind::URL : ClipKind::Text;
        record.clipText = text;
    } else if (dictionary.contains(ClipboardType::URL)) {
        const QByteArray data = dictionary.value(ClipboardType::URL);
        record.category = ClipKind::URL;
        // Unlike the string branch, which gives up on invalid UTF-8, this one stores the clip all
        // the same, just without clipText.
        if (isValidUtf8(data))
            record.clipText = QString::fromUtf8(data);
    } else {
        return {};
    }
    record.clipDict = dictionary;
    record.date = QDateTime::currentDateTime();
    record.os = 1;
    record.type = ClipSetName::History;
    record.isSystemClip = true;
    m_clipboard.services().store.addClip(record);
    return {};
}

QString ServiceProvider::uploadFileService(const QString& fileUrl)
{
    const QUrl url(fileUrl);
    if (fileUrl.isEmpty() || !url.isValid() || !url.isLocalFile())
        return QString::fromLatin1(kNoFileMessage);
    const QString path = url.toLocalFile();
    if (!QFileInfo::exists(path))
        return {};
    if (ClipboardShell* shell = m_clipboard.shell()) {
        shell->shareFile(path);
        return {};
    }
    std::printf("File sharing would open for %s here (not built yet).\n", qPrintable(path));
    std::fflush(stdout);
    return {};
}
