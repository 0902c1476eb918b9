#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What the preview of one clip shows, worked out from the clip and its data
// dictionary away from the GUI thread (files are read and pictures decoded
// there). The preview view only puts it on the screen.
struct PreviewContent {
    // The longest text shown whole.
    static constexpr int kMaxTextSize = 1500;
    // The side of an SVG picture and of the CSV table.
    static constexpr int kSvgSide = 500;
    static constexpr const char* kMissingFile =
        "The selected file could not be located. It may have been moved, renamed, or deleted.";
    static constexpr const char* kMissingCsvFile =
        "The CSV file could not be located. It may have been moved, renamed, or deleted.";

    // The content views; a removed view no longer shows and holds nothing.
    QString text;
    bool textRemoved = false;
    QImage image;
    bool imageRemoved = false;
    // The SVG picture (shown at 500 x 500) and whether its place shows.
    bool svgShown = false;
    QImage svgImage;
    // An SVG that lives at a web address, still to be fetched.
    QString svgAddress;
    // The first rows of a CSV file, fields split at commas.
    QList<QStringList> csvRows;

    // The information rows; an empty optional keeps the layout's text.
    QString application;
    QDateTime date;
    std::optional<QString> charCaption;
    std::optional<QString> charValue;
    std::optional<QString> size;
    QString trigger;

    // withoutTrigger: the preview of a "History" clip (no trigger row; an
    // HTML clip without visible text shows its plain text instead).
    // showPasswordClip: the setting; while it is off a concealed clip shows
    // only its masked title. Reads files; call it on a worker thread.
    static PreviewContent build(const Clip& clip, const ClipDictionary& dictionary,
                                qint64 archiveSize, bool withoutTrigger, bool showPasswordClip);

    // The same for a clip that shows a picture, from its thumbnail (empty
    // while it awaits one): the clip's data is not read.
    static PreviewContent buildPicture(const Clip& clip, const QByteArray& thumbnail,
                                       bool withoutTrigger);

    // The SVG at a web address, once fetched, as the preview shows it.
    static QImage svgPicture(const QByteArray& svg);

    // Fills the information rows (application, date, characters, size,
    // trigger) after the content views.
    void fillInformation(const Clip& clip, qint64 archiveSize, bool withoutTrigger, bool masked);

    // "1024.0 x 768.0 Pixels" for a picture of that size.
    static QString resolutionText(const QImage& image);
    static QString resolutionText(QSize size);
};
