#pragma once

#include "store/model/ClipDictionary.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

class Clip;

// What one row of the status-item clip menus shows of its clip, read from the
// clip once: the kind of row, its text, the plain content behind it and, for
// a picture, the picture fitted to the row. Reading it touches nothing but
// the clip and its data dictionary, so it can be made on a worker thread
// from a clip read there.
struct TrayClipRowContent {
    enum class Kind { Password, Picture, Files, Text, RichText, Html, Other };

    // The widest and tallest picture a row shows, in points.
    static constexpr int kImageMaxWidth = 340;
    static constexpr int kImageMaxHeight = 50;

    Kind kind = Kind::Other;
    // The text the row shows before any trigger prefix: the clip's display
    // text cut in the middle beyond 150 characters; the masked title of a
    // password; empty for a picture.
    QString rowText;
    // The clip's whole display text (the per-clip actions work on it).
    QString displayText;
    // The clip's content as plain text: the decoded text, the text of its
    // rich text or HTML, or its file locations one a line.
    QString value;
    // The item's own title: the clip's stored title for text and file rows,
    // the masked title of a password, empty otherwise.
    QString itemTitle;
    QList<QUrl> fileURLs;
    // The picture of a picture row, fitted into 340 x 50 keeping its shape;
    // null until it has been decoded (decoding is left to a worker).
    QImage picture;
    bool pictureDecoded = false;
    // The encoded picture (the clip's own data, or its thumbnail) and its
    // pasteboard type: a bitmap's, or PDF data's, whose first page is the
    // picture.
    QByteArray encodedPicture;
    QString pictureType;
    // The picture is drawn from the clip's thumbnail (empty while the clip
    // awaits one): the clip's data is not read for the row, and the whole
    // picture's size is known from the store.
    bool fromThumbnail = false;
    QSize pictureSize;
    // Whether the clip's data decodes to a dictionary (the context submenu
    // needs it).
    bool hasDictionary = false;
    ClipDictionary dictionary;
    // The dictionary was too large to keep with the row; it is read again
    // when it is needed.
    bool dictionaryDropped = false;
    // The same of the whole text (displayText and value are empty).
    bool textDropped = false;
    // Made from what the store lists of the clip alone: its data is too
    // large to be read where the row is made (readsLater()). The row shows
    // the start of its text until the content read on a worker replaces it.
    bool provisional = false;

    bool isPicture() const { return kind == Kind::Picture; }
    // Roughly how much memory the content holds, in bytes.
    qint64 memoryCost() const;

    // Reads the row of a clip at the given row number. showPasswordClip is
    // the setting "ShowPasswordClip"; a concealed clip is masked on every
    // row while it is off. With decodePicture false a picture row keeps its
    // encoded picture for decodePictureNow().
    static TrayClipRowContent read(const Clip& clip, const ClipDictionary& dictionary,
                                   bool hasDictionary, int tag, bool showPasswordClip,
                                   bool decodePicture);
    // The clip's data is not read here when it is large (readsLater()): the
    // content is then provisionalOf() it.
    static TrayClipRowContent read(const Clip& clip, int tag, bool showPasswordClip,
                                   bool decodePicture);
    // The row of a clip listed by its thumbnail (Clip::listedByThumbnail()):
    // the picture of its thumbnail, its data left in the store.
    static TrayClipRowContent readThumbnail(const Clip& clip, bool decodePicture);
    // Whether the clip's row is read on a worker: a stored clip that is not
    // listed by its thumbnail, whose data is over Clip::kLargeArchive and not
    // in memory. Reading and decoding a text of a hundred megabytes takes
    // seconds.
    static bool readsLater(const Clip& clip);
    // The row of such a clip as far as the store lists it: a text or link
    // shows the start of its stored text, cut after 101 characters; the
    // rest is read later.
    static TrayClipRowContent provisionalOf(const Clip& clip);
    // Drops the dictionary and the whole text of a row whose clip has large
    // data: what the row shows stays, the rest is read again when needed.
    void dropLargeData();
    // The clip's whole text as a row has it (value, else displayText), read
    // from its data dictionary.
    static QString wholeText(const Clip& clip, const ClipDictionary& dictionary);

    // Decodes and fits the picture (any thread). A large picture is drawn
    // at the row's size as it is read, never whole.
    void decodePictureNow();
    // A picture fitted into 340 x 50: wider than 340 becomes 340 wide, then
    // taller than 50 becomes 50 high, each keeping the shape; smaller
    // pictures keep their size.
    static QSize fittedPictureSize(QSize size);

private:
    static void readText(TrayClipRowContent& content, const Clip& clip,
                         const ClipDictionary& dictionary);
};
