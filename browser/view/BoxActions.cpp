/*
 * Holds the rules behind a clip box's gestures: its colour, which clicks open the menu, what the
 * menu works on and what a drag carries. Menu targets carry small data directly and callbacks for
 * large data, so opening a menu does not read megabytes. Drag data is read in full at the moment
 * of the drag and reduced to one representation by the clip's category.
 */
#include "browser/view/BoxActions.h"

#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/model/ClipDictionary.h"

#include <QMimeData>
#include <QUrl>

namespace ClipBox {

namespace {

QMimeData* emptyText()
{
    auto* data = new QMimeData;
    data->setText(QString());
    return data;
}

// Falls back to the clip's rendered picture both when the bytes cannot be read as the given type
// and when they are read but give no bitmap. The result is null when that fails too.
QImage pictureOf(const BrowserClip& clip, const QByteArray& bytes, QLatin1StringView type)
{
    if (const std::optional<ClipPicture> picture = ClipPicture::read(bytes, QString(type))) {
        const QImage image = picture->image();
        if (!image.isNull())
            return image;
    }
    const std::optional<ClipPicture> whole = clip.wholePicture();
    return whole ? whole->image() : QImage();
}

} // namespace

const QList<QColor>& colours()
{
    static const QList<QColor> list{QColor(0xFF, 0xCC, 0x00), QColor(0xFF, 0x95, 0x00),
                                    QColor(0xFF, 0x3B, 0x30), QColor(0xAF, 0x52, 0xDE),
                                    QColor(0x00, 0x7A, 0xFF), QColor(0x32, 0xAD, 0xE6),
                                    QColor(0x34, 0xC7, 0x59)};
    return list;
}

// The second modulo keeps negative counters in range: -1 % 7 is -1 in C++, and (-1 + 7) % 7 gives
// 6. A counter of 8 gives 1.
QColor colourFor(qint64 counter)
{
    const qint64 count = colours().size();
    return colours().at(int(((counter % count) + count) % count));
}

bool opensActionMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button == Qt::RightButton)
        return true;
    // The comparison is exact, so Super together with Shift or Ctrl does not open the menu.
    return button == Qt::LeftButton && modifiers == Qt::MetaModifier;
}

// The callbacks capture the clip by value, so they stay usable after the box or the model's list
// has gone. For clips read later, clipDict and clipAttr hold just what is already loaded, which
// may be nothing, and an action has to use the callback to get the full data.
ClipActionTarget menuTarget(const BrowserClip& clip, const ClipReadOnWorker::OpenReader& openReader)
{
    ClipActionTarget target;
    target.clipCategory = clip.category.value_or(QString());
    target.clipDict = clip.clipDict.value_or(ClipDictionary());
    // A picture's data, and a text of megabytes, are read when an action
    // needs them; the text on a worker.
    if (clip.byThumbnail || clip.textReadLater)
        target.readClipDict = [clip] { return clip.dictionary().value_or(ClipDictionary()); };
    if (clip.textReadLater) {
        target.readClipAttr = [clip] {
            return Clip::displayText(clip.dictionary().value_or(ClipDictionary()));
        };
        // The worker opens its own reader and finds the clip by id, which takes a clip that is in
        // the store. Otherwise this callback stays unset and the two above do the reading.
        if (openReader && clip.source.isStored())
            target.readClipDictOnWorker =
                ClipReadOnWorker::dataReader(openReader, clip.source.id());
    }
    target.clipAttr = clip.clipAttr ? clip.clipAttr->string() : QString();
    target.clipSetName = clip.clipSetName.value_or(QString());
    target.clipCreatedDate =
        clip.creationDate.isValid() ? clip.creationDate : QDateTime::currentDateTime();
    // A clip known by its thumbnail gets a callback that reads the whole picture on demand; one
    // with its picture already loaded hands over the image at once.
    if (clip.isImage() && clip.byThumbnail)
        target.readMainImage = [clip] {
            const std::optional<ClipPicture> picture = clip.wholePicture();
            return picture ? picture->image() : QImage();
        };
    else if (clip.isImage() && clip.picture)
        target.mainImage = clip.picture->image();
    return target;
}

QMimeData* dragData(const BrowserClip& clip, TemporaryFiles* files)
{
    const std::optional<ClipDictionary> stored = clip.dictionary();
    if (!stored || !clip.category)
        return emptyText();
    // The entry pointers used below point into this dictionary, so stored has to live until the
    // data has been copied into the QMimeData.
    const ClipDictionary& dictionary = *stored;
    const QString& kind = *clip.category;
    if (kind == QLatin1String("Text")) {
        if (const QByteArray* rtf = dictionaryEntry(dictionary, ClipboardType::RTF)) {
            auto* data = new QMimeData;
            data->setData(QStringLiteral("text/rtf"), *rtf);
            return data;
        }
        if (const QByteArray* text = dictionaryEntry(dictionary, ClipboardType::String)) {
            auto* data = new QMimeData;
            data->setText(QString::fromUtf8(*text));
            return data;
        }
    }
    // The first type present decides, in the order TIFF, PNG, RTFD. If it gives no image,
    // pictureOf() has already tried the rendered picture, so the drag ends with the empty text
    // instead of trying the next type.
    if (kind == QLatin1String("Image")) {
        for (QLatin1StringView type :
             {ClipboardType::TIFF, ClipboardType::PNG, ClipboardType::RTFD}) {
            const QByteArray* source = dictionaryEntry(dictionary, type);
            if (!source)
                continue;
            const QImage image = pictureOf(clip, *source, type);
            if (image.isNull() || !files)
                return emptyText();
            const QString path = files->writeTempImageFile(image);
            if (path.isEmpty())
                return emptyText();
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(path)});
            return data;
        }
    }
    if (kind == QLatin1String("URL")) {
        if (const QByteArray* url = dictionaryEntry(dictionary, ClipboardType::URL)) {
            // Surrounding white space, such as a trailing line break, is cut off before parsing.
            // An address that is still invalid falls through to the empty text.
            const QUrl address = QUrl::fromEncoded(url->trimmed());
            if (address.isValid()) {
                auto* data = new QMimeData;
                data->setUrls({address});
                return data;
            }
        }
    }
    return emptyText();
}

} // namespace ClipBox
