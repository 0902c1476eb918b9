#pragma once

#include "menus/records/AttributedText.h"
#include "menus/records/ClipPicture.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Clip;
class StoredClipData;
struct ClipDisplayContent;

// One clip as a clip manager window shows it: a plain value built from a
// stored clip, with everything the clip list, the detail pane and the clip
// menus display derived once when it is built. Changes go through the store,
// never through a record; a record is rebuilt or patched after them.
//
// A date field that is not valid stands for an absent date.
struct ManagerClip {
    // What building a record reads besides the stored clip.
    struct BuildRules {
        // The setting "ShowPasswordClip": while it is off a concealed clip
        // shows only its masked title.
        bool showPasswordClip = false;
        // Whether an application name is a web browser's (the address of a
        // picture copied from one is kept); unset: none is.
        std::function<bool(const QString&)> isWebBrowser;
        // The name a person knows an application by, for the name a clip
        // stores (the desktop entry's name for its id); unset: the stored
        // name.
        std::function<QString(const QString&)> applicationName;
        // Whether the dragSortOrder and the file viewers' link are filled in
        // (a reload fills them; so does the insertion of a new capture).
        bool withOrderAndViewerLink = true;
        // Where a clip listed by its thumbnail (Clip::listedByThumbnail())
        // has its data read when it is needed; unset: every record reads
        // its clip's data as it is built.
        std::function<std::shared_ptr<StoredClipData>(const Clip&)> storedData;
    };

    QUuid uid;
    // The clip's position in its set's loaded list, as decimal text.
    QString id;
    std::optional<QString> clipSetName;
    // The display text (the first 10000 characters of a text).
    std::optional<QString> clipTitle;
    std::optional<ClipDictionary> clipDict;
    // The kind as stored; "Image" for TIFF and PNG pictures.
    std::optional<QString> category;
    QDateTime creationDate;
    // The picture the clip's data renders to (decoded when drawn).
    std::optional<ClipPicture> mainImage;
    // A 36 x 36 thumbnail of the deciding picture; made off the GUI thread
    // after the record is built (thumbSource), null until then.
    QImage thumbImage;
    // The application the clip came from, as stored (a desktop-entry id),
    // and as shown (the entry's name).
    std::optional<QString> appName;
    std::optional<QString> appDisplayName;
    // The clip's whole text with its formatting.
    std::optional<AttributedText> clipAttr;
    std::optional<qint64> hashKey;
    // The byte count of the stored data.
    qint64 clipSize = 0;
    std::optional<QString> trigger;
    std::optional<QString> triggerTitle;
    bool triggerStatus = false;
    bool triggerFormat = false;
    bool triggerSpace = true;
    // "Tiff", "PNG", "RTFD" or "PDF" for a picture; else empty.
    QString imgType;
    int imgWidth = 0;
    int imgHeight = 0;
    QDateTime dragSortOrder;
    // The web address of a picture copied from a web browser.
    std::optional<QString> clipURL;
    // What the SVG, PDF and CSV viewers show: a file URL, or for SVG a web
    // address or the SVG text.
    QString svgStrURL;

    // Beyond what is shown: the stored clip (0: none, as for the sample
    // clip), and the picture the thumbnail is made from.
    qint64 storeId = 0;
    std::optional<ClipPicture> thumbSource;
    // A record listed by its thumbnail: clipDict and mainImage stay unset,
    // the data is read when it is needed (dictionary(), picture()), and the
    // stored thumbnail stands for the picture (empty while it awaits one).
    std::shared_ptr<StoredClipData> storedData;
    QByteArray storedThumbnail;
    // A text too large to read where the record is built
    // (Clip::readsTextLater()): clipDict and clipAttr stay unset, the title
    // is the start of the stored text, and the text is read on a worker when
    // the clip is shown (ClipTextLoader), its data through storedData when an
    // action needs it.
    bool textReadLater = false;

    // The clip's data: clipDict, else read now through storedData.
    std::optional<ClipDictionary> dictionary() const;
    // The clip's whole picture: mainImage, else the picture of its data.
    std::optional<ClipPicture> picture() const;
    // What the viewer of a clip of that kind shows, from the clip's data
    // (empty when the kind has no viewer or the data gives nothing).
    static QString viewerLinkOf(const ClipDictionary& dictionary, const QString& kind);
    // Whether the record shows a picture (none is read to tell).
    bool showsPicture() const
    {
        return mainImage.has_value() || (storedData != nullptr && !textReadLater);
    }

    static constexpr int kThumbnailSide = 36;

    // The record of a stored clip, with loadedCount records already in its
    // set's list; none when the clip has no data or its data does not
    // decode to a dictionary (one console line).
    static std::optional<ManagerClip> fromClip(const Clip& clip, const QString& clipSetName,
                                               int loadedCount, const BuildRules& rules);
    // The fields every record takes from the stored clip itself.
    static ManagerClip fromStoredClip(const Clip& clip, const QString& clipSetName, int loadedCount,
                                      const BuildRules& rules);
    // The record of a text too large to read here (Clip::readsTextLater()),
    // from the stored row alone.
    static ManagerClip fromTextStart(const Clip& clip, const QString& clipSetName, int loadedCount,
                                     const BuildRules& rules);
    // The stand-in shown before a clip is chosen and after the last clip of
    // a set was deleted: "Sample Clip".
    static ManagerClip sampleClip();

    // Derives the title, text, kind, pictures and picture details from the
    // data dictionary.
    void loadContent(const BuildRules& rules);
    // The same from what the store knows of the clip's picture, for a record
    // listed by its thumbnail.
    void loadPicture(const Clip& clip, const BuildRules& rules);
    // The kind, type and web address of the picture shown, the same whether
    // the record was read from data or is listed by its thumbnail: a
    // bitmap's address when it was copied from a web browser.
    void describePicture(const ClipDisplayContent& content, const QString& address,
                         const BuildRules& rules);
    // The file viewers' link, for the kinds "SVG", "Pdf" and "CSV".
    void loadViewerLink(const Clip& clip);

    // Alphabetical order: by lower-cased title without a locale; a clip
    // without a title never comes first.
    static bool alphabeticalOrder(const ManagerClip& a, const ManagerClip& b);

    // Every field equal (records built apart differ in uid).
    bool operator==(const ManagerClip& other) const;
};

size_t qHash(const ManagerClip& clip, size_t seed = 0);
