#pragma once

#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class Clip;

// What one row of the pop-up paste menu shows of its clip, read from the clip
// once: which row it is (text, link or picture; none when its data gives no
// row), the row's title and text, the source of its text, and for a picture
// its thumbnail and preview, each decoded at the size it is shown. Reading
// it touches nothing but the clip and its data dictionary, so it can be made
// on a worker thread from a clip read there.
struct PopupClipRowContent {
    enum class Row { None, Text, Link, Picture };
    enum class TextSource { Plain, Rtf, Html };
    // Which setting decides whether a text row shows its preview.
    enum class TextPreview { Text, Password };

    static constexpr const char* kTextAndImageTitle = "** contains text & image from google doc **";
    static constexpr const char* kImageTitle = "** contains image from google doc **";
    static constexpr int kMaxPreviewText = 5000;
    // The thumbnail's side on a picture row, and the largest side of a
    // picture's preview.
    static constexpr int kThumbnailSide = 36;
    static constexpr int kPreviewPictureSide = 400;

    Row row = Row::None;
    // The item's own title (" " when a case sets none).
    QString title = QStringLiteral(" ");
    // What a text row shows; the link of a link row.
    QString shown;
    // Whether the trigger's title and abbreviation are coloured in the row.
    bool colourTriggers = false;
    TextPreview textPreview = TextPreview::Text;
    // The text a text row's preview renders.
    QString previewText;
    // The source the row was made from (plain text, RTF or HTML), none for a
    // link row made from the link alone.
    std::optional<QString> clipAttr;
    TextSource attrSource = TextSource::Plain;
    // The text of a copy from a web document that the row shows by a fixed
    // title.
    QString documentText;

    // A picture row: its encoded picture until decodePicture() has run, then
    // the thumbnail (the whole picture squeezed into the square) and the
    // preview (fitted into kPreviewPictureSide, keeping its shape).
    QByteArray encodedPicture;
    bool pictureDecoded = false;
    QImage thumbnail;
    QImage preview;
    // The whole picture's size, known once it has been decoded (at once for
    // a picture drawn from its thumbnail).
    QSize pictureSize;
    // The picture is the clip's thumbnail (Clip::listedByThumbnail()): the
    // clip's data is not read for the row.
    bool fromThumbnail = false;

    // The clip's data dictionary; empty when it was too large to keep with
    // the row (dictionaryDropped), and read again when the row needs it.
    ClipDictionary dictionary;
    bool dictionaryDropped = false;
    // The same of the whole text (clipAttr is empty, documentText too): a
    // text of megabytes is read again when the row needs it.
    bool textDropped = false;

    bool isValid() const { return row != Row::None; }
    // Roughly how much memory the content holds, in bytes.
    qint64 memoryCost() const;

    // The row of a clip listed by its thumbnail: its picture is the
    // thumbnail (empty while it awaits one), its data is left in the store.
    static PopupClipRowContent readThumbnail(const Clip& clip);
    // Reads the row of a clip with its decoded data dictionary. A concealed
    // clip is masked while showPasswordClip (the setting "ShowPasswordClip")
    // is off. The picture of a picture row is left encoded.
    static PopupClipRowContent read(const Clip& clip, const ClipDictionary& dictionary,
                                    bool showPasswordClip);
    // Decodes the thumbnail and the preview (any thread) and lets the
    // encoded picture go.
    void decodePicture();
    // Lets the data dictionary go when it holds more than maxBytes (the
    // archive's size): a large picture is read again when it is pasted. A
    // whole text that large goes too.
    void dropLargeDictionary(qint64 archiveBytes, qint64 maxBytes);
    // The plain text of the row's source: the document's text, the
    // characters of its RTF or HTML, or its text; none without a source.
    std::optional<QString> plainText() const;

    // The text cleaned for a title: trimmed, then cut in the middle to 40
    // characters.
    static QString cleanedTitle(const QString& text);

private:
    void readText(const Clip& clip, const ClipDictionary& dictionary, bool concealed);
    void textRow(const QString& rowTitle, const QString& rowText, bool colour,
                 const QString& preview, TextPreview setting = TextPreview::Text);
    void linkRow(const QString& link);
    bool pictureRow(const QByteArray& data);
};
