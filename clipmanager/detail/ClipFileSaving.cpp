/*
 * Saves a clip in the form that the file name's extension selects, and runs the panel that asks
 * for the name. writeClipFile() gets the clip's dictionary, chooses the form through formatOf()
 * and passes the finished bytes to writeBytes(), or a map to PropertyList. Errors travel back as
 * strings, where empty means success, until saveClipToFile() logs them and shows the alert.
 */
#include "clipmanager/detail/ClipFileSaving.h"

#include "clipmanager/model/ManagerClip.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/plist/PropertyList.h"

#include <QBuffer>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

namespace ClipFileSaving {

namespace {

// QSaveFile writes to a temporary file that takes the place of `path` only in commit(). Returning
// before that discards it, so a failed write leaves an existing file as it was.
QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return QString();
}

// A stored plain-text entry wins even when it is empty, and its bytes go out unchanged; the
// attributed text, as UTF-8, is used only when there is no such entry.
QByteArray plainText(const ManagerClip& clip, const std::optional<ClipDictionary>& data)
{
    if (data) {
        const auto plain = data->constFind(QString(ClipboardType::String));
        if (plain != data->cend())
            return plain.value();
    }
    if (clip.clipAttr)
        return clip.clipAttr->string().toUtf8();
    return QByteArray();
}

// Follows the same order as plainText(), but the fallback generates RTF from the attributed text.
QByteArray rtf(const ManagerClip& clip, const std::optional<ClipDictionary>& data)
{
    if (data) {
        const auto stored = data->constFind(QString(ClipboardType::RTF));
        if (stored != data->cend())
            return stored.value();
    }
    if (clip.clipAttr)
        return clip.clipAttr->toRtf();
    return QByteArray();
}

} // namespace

// Only the part after the last dot counts, in either case: "Notes.TXT" is text and "a.txt.png" is
// a PNG, while "clip" and "clip.doc" become property lists.
Format formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return Format::text;
    if (suffix == QLatin1String("rtf"))
        return Format::rtf;
    if (suffix == QLatin1String("png"))
        return Format::png;
    return Format::plist;
}

QString writeClipFile(const ManagerClip& clip, const QString& path)
{
    // The data of a picture listed by its thumbnail is read now.
    const std::optional<ClipDictionary> stored = clip.dictionary();
    switch (formatOf(path)) {
    case Format::text: {
        const QByteArray data = plainText(clip, stored);
        // An empty text is still saved, as an empty file, if the clip is no image and has a
        // dictionary or attributed text to take it from.
        if (data.isEmpty() &&
            (clip.category == QLatin1String("Image") || (!stored && !clip.clipAttr)))
            return QObject::tr("This clip has no text to save.");
        return writeBytes(path, data);
    }
    case Format::rtf: {
        const QByteArray data = rtf(clip, stored);
        // Empty data is refused here without exception, since even an RTF document with no text
        // has a header.
        if (data.isEmpty())
            return QObject::tr("This clip has no text to save.");
        return writeBytes(path, data);
    }
    case Format::png: {
        const std::optional<ClipPicture> picture = clip.picture();
        // A missing picture and one that yields a null image end in the same message.
        const QImage image = picture ? picture->image() : QImage();
        if (image.isNull())
            return QObject::tr("This clip has no picture to save.");
        QByteArray data;
        // Encoding in memory first means that a failed encoding never reaches the file, and that
        // the PNG is replaced in one step like the other forms.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QObject::tr("The picture could not be made into a PNG.");
        return writeBytes(path, data);
    }
    case Format::plist: {
        if (!stored)
            return QObject::tr("This clip has no data to save.");
        QVariantMap dictionary;
        for (auto entry = stored->cbegin(); entry != stored->cend(); ++entry)
            dictionary.insert(entry.key(), entry.value());
        QString error;
        // A failure without a reason gets a general one, because an empty string would tell the
        // caller that the clip was saved.
        if (!PropertyList::writeXmlFile(path, dictionary, &error))
            return error.isEmpty() ? QObject::tr("The file could not be written.") : error;
        return QString();
    }
    }
    // Every case above returns, so only a value outside the enumeration gets here.
    return QString();
}

void saveClipToFile(const ManagerClip& clip, Alert& alert, QWidget* parent)
{
    QFileDialog panel(parent, QString::fromLatin1(kPanelTitle));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setLabelText(QFileDialog::FileName, QObject::tr("Save As:"));
    // `filters` and `suffixes` run in parallel: an entry's index must be the same in both, and the
    // indexes 0 (text) and 2 (PNG) below rely on this order.
    const QStringList filters{QObject::tr("Text (*.txt)"), QObject::tr("Rich Text (*.rtf)"),
                              QObject::tr("PNG Image (*.png)"), QObject::tr("Clip Data (*.plist)")};
    const QStringList suffixes{QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("png"),
                               QStringLiteral("plist")};
    panel.setNameFilters(filters);
    const bool picture = clip.category == QLatin1String("Image");
    panel.selectNameFilter(filters.at(picture ? 2 : 0));
    panel.setDefaultSuffix(suffixes.at(picture ? 2 : 0));
    panel.selectFile(picture ? QStringLiteral("TessarineClip.png")
                             : QString::fromLatin1(kProposedName));
    // The default suffix is added only to a name typed without one. With the Rich Text filter
    // "notes" becomes "notes.rtf" and is saved as RTF, but "notes.txt" remains plain text, as
    // writeClipFile() looks at the name and not at the filter.
    QObject::connect(&panel, &QFileDialog::filterSelected, &panel,
                     [&panel, filters, suffixes](const QString& filter) {
                         const qsizetype i = filters.indexOf(filter);
                         if (i >= 0)
                             panel.setDefaultSuffix(suffixes.at(i));
                     });
    // Cancelling ends quietly, without an alert.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    const QString path = panel.selectedFiles().constFirst();
    const QString error = writeClipFile(clip, path);
    if (error.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("Cannot save clip: ") + error;
    showAlert(alert, QObject::tr("Cannot save clip"),
              QObject::tr("\"%1\" could not be saved: %2").arg(QFileInfo(path).fileName(), error),
              parent);
}

} // namespace ClipFileSaving
