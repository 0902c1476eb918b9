#pragma once

#include "menus/records/AttributedText.h"
#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// What a clip shows in the clip manager's list and in the clip browser's
// boxes: its title, its text and the picture data that decides it, read from
// the data dictionary by one set of rules. The first of these that the
// dictionary holds decides: a concealed value (masked while
// "ShowPasswordClip" is off), TIFF, PNG, a file URL, RTF, plain text, RTFD,
// PDF, a web URL, HTML, SVG data; TIFF and PNG only when there is no plain
// text with more than white space (a copy with text shows its text).
struct ClipDisplayContent {
    enum class Source {
        none,      // nothing the rules read (or a representation that did not read)
        concealed, // masked: "** Concealed type **"
        tiff,      // pictures: the title is empty
        png,
        fileURL,     // the decoded address, cut in the middle
        rtf,         // the text with its formatting
        text,        // plain text
        invalidText, // plain text that is not UTF-8: "Invalid Clip"
        rtfd,        // pictures again
        pdf,
        webURL, // the address as it stands
        html,   // the markup as it stands
        svg,    // SVG data: its drawing
    };

    // The longest title of a text; the text itself is kept whole.
    static constexpr int kTitleLimit = 10000;
    // File-URL titles are cut in the middle beyond this length.
    static constexpr int kFileTitleLimit = 40;
    static constexpr QLatin1StringView kInvalidClip{"Invalid Clip"};

    Source source = Source::none;
    // The title; absent when a web URL or HTML entry is not UTF-8.
    std::optional<QString> title = QString();
    // The text; absent for pictures and when nothing was read.
    std::optional<AttributedText> text;
    // The data of the deciding picture representation (TIFF, PNG, RTFD, PDF,
    // SVG).
    QByteArray pictureData;

    bool isPicture() const;
    // "Tiff", "PNG", "RTFD", "PDF" or "SVG" after the deciding picture; else
    // empty.
    QString imageType() const;
    // The type of the deciding picture representation ("public.tiff",
    // "public.png", "com.apple.flat-rtfd", "com.adobe.pdf",
    // "public.svg-image"); else empty.
    QString pictureType() const;
    // The picture source whose representation is of that type (the reverse
    // of pictureType()); none for another type.
    static Source pictureSource(const QString& pictureType);

    static ClipDisplayContent derive(const ClipDictionary& dictionary, bool showPasswordClip);
    // The title of a file URL's absolute text: percent-decoded, trimmed, line
    // feeds shown as U+23CE, cut in the middle beyond kFileTitleLimit.
    static QString fileURLTitle(const QByteArray& absoluteURL);
    // The first kTitleLimit characters of a text.
    static QString textTitle(const QString& text);
};
