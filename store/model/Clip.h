#pragma once

#include "store/model/ClipDictionary.h"
#include "store/model/ClipThumbnail.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class StoreConnection;

// One clip as read from the store: every attribute of the stored row, the
// clip set it belongs to, and its archived data dictionary, which is read
// from the store only when first asked for (a listing of a large clip set
// keeps no image bytes in memory).
//
// A clip made with the plain constructor belongs to no store (id 0). A
// negative id marks the clip the store keeps in memory only: a concealed,
// transient or auto-generated copy, or one made in an excluded application,
// while it is the newest clip.
class Clip {
public:
    Clip() = default;

    qint64 id() const { return m_id; }
    bool isStored() const { return m_id > 0; }
    bool isVolatile() const { return m_id < 0; }

    bool syncStatus = false;
    QString appName;
    QString category;
    QString clipText;
    QDateTime createdDate;
    QDateTime dragSortOrder;
    std::optional<qint64> hashKey;
    bool isSystemClip = false;
    std::optional<qint64> osType;
    QString tags;
    QString title;
    QString type;
    QDateTime updatedDate;
    QString recordName;
    QString triggerTitle;
    QString trigger;
    bool triggerFormat = false;
    bool triggerStatus = false;
    bool triggerSpace = false;
    QString appURL;

    // The clip set that holds the clip (0 and a null name: none).
    qint64 clipSetId() const { return m_clipSetId; }
    QString clipSetName() const { return m_clipSetName; }

    bool hasDataDictionary() const { return m_hasArchive; }
    // The size in bytes of the archived data dictionary, known without
    // reading it (0 when there is none).
    qint64 archiveSize() const { return m_archiveSize; }
    // The keyed archive of the clip data dictionary; a null array when the
    // clip has none or it can no longer be read.
    QByteArray dataDictionary() const;
    // The decoded data dictionary; empty when there is none or the archive
    // is damaged (one console line names the clip).
    ClipDictionary clipDictionary() const;

    // The picture the clip shows, as the store knows it without reading the
    // clip's data: unknown while no thumbnail has been made for its data
    // (see awaitsThumbnail()), none when it shows no picture of its own, or
    // a picture with its thumbnail (ClipThumbnail).
    enum class PictureState { unknown, none, picture };
    PictureState pictureState() const { return m_pictureState; }
    bool hasThumbnail() const { return m_pictureState == PictureState::picture; }
    // The whole picture's size and the representation it shows; empty
    // unless hasThumbnail().
    QSize pictureSize() const { return m_pictureSize; }
    QString pictureType() const { return m_pictureType; }
    // The web address the picture was copied with (ClipThumbnail::address).
    QString pictureAddress() const { return m_pictureAddress; }
    // The encoded thumbnail, read from the store each time (one in memory is
    // kept); a null array unless hasThumbnail() or when it can't be read.
    QByteArray thumbnailImage() const;
    // Whether the clip may show a picture that has no thumbnail yet: its
    // data is then to be looked at off the GUI thread (a thumbnail made)
    // before it is listed, never read whole where it is listed. A stored clip
    // of the kinds that show pictures, or one whose data is large, whose data
    // is not in memory already.
    bool awaitsThumbnail() const;
    // Whether the clip is listed by its thumbnail (made, or awaited): rows,
    // boxes and previews then draw the thumbnail and leave its data in the
    // store.
    bool listedByThumbnail() const { return hasThumbnail() || awaitsThumbnail(); }
    // Data beyond this size may be a picture whatever the clip's kind.
    static constexpr qint64 kLargeArchive = 1024 * 1024;
    // Whether the archived data dictionary is in memory already (read once,
    // or the clip was made with it): reading it costs nothing.
    bool holdsDataInMemory() const { return m_archive.has_value(); }
    // Whether the clip is a text too large to read where it is listed: a
    // stored clip of a kind shown as text (not a picture, PDF, SVG or CSV
    // file) without a thumbnail, whose data is over kLargeArchive and not in
    // memory. Reading and decoding a text of a hundred megabytes takes
    // seconds; what lists it shows the start of its stored text (clipText)
    // and reads the rest on a worker, or when an action needs it.
    bool readsTextLater() const;

    // The fixed pasteboard-type lists of every clip.
    static QStringList fileClipboardTypes();
    static QStringList textClipboardTypes();
    static QStringList rtfClipboardTypes();
    static QStringList htmlClipboardTypes();
    static QStringList imageClipboardTypes();

    // The bytes stored under the first key of the dictionary that is one
    // of the given types; nothing when none is present.
    std::optional<QByteArray> data(const QStringList& types) const;
    QList<QPair<QString, QByteArray>> clipboardItems() const;
    bool isFromRemoteClipboard() const;
    QList<QUrl> fileURLs() const;
    QImage image() const;
    QString displayText() const;
    QString truncatedDisplayText() const;

    // The same reads on a data dictionary decoded once, for callers that
    // ask several of them of one clip (each member above decodes the archive
    // again) or that hold the dictionary on a worker thread.
    static std::optional<QByteArray> data(const ClipDictionary& dictionary,
                                          const QStringList& types);
    static bool isFromRemoteClipboard(const ClipDictionary& dictionary);
    static QList<QUrl> fileURLs(const ClipDictionary& dictionary);
    static QImage image(const ClipDictionary& dictionary);
    // Whether the dictionary holds image data whose header reads as an
    // image, without decoding the pixels.
    static bool hasImage(const ClipDictionary& dictionary);
    // Whether the dictionary holds a plain text with more than white space.
    static bool hasText(const ClipDictionary& dictionary);
    // Whether the clip shows as its picture: it has one (hasImage()) and no
    // text (hasText()). Programs offer a picture of what they copied beside
    // its text (a spreadsheet's cells, a word processor's paragraphs): such
    // a copy shows as its text.
    static bool showsPicture(const ClipDictionary& dictionary);
    // Whether the bytes' header reads as an image of a valid size (the
    // pixels are not decoded).
    static bool readsAsImage(const QByteArray& bytes);
    static QString displayText(const ClipDictionary& dictionary);
    static QString truncatedDisplayText(const ClipDictionary& dictionary);
    // The files as their text shows: each decoded URL on a line of its own.
    static QString fileListText(const QList<QUrl>& urls);
    // The plain text of UTF-8 HTML, through the text engine's reader.
    static QString plainTextOfHtml(const QByteArray& html);
    static QString plainTextOfHtml(const QString& html);

private:
    friend class ClipRows;

    qint64 m_id = 0;
    qint64 m_clipSetId = 0;
    QString m_clipSetName;
    bool m_hasArchive = false;
    qint64 m_archiveSize = 0;
    mutable std::optional<QByteArray> m_archive;
    mutable bool m_damageReported = false;
    PictureState m_pictureState = PictureState::unknown;
    QSize m_pictureSize;
    QString m_pictureType;
    QString m_pictureAddress;
    mutable std::optional<QByteArray> m_thumbnail;
    std::weak_ptr<StoreConnection> m_source;
};
