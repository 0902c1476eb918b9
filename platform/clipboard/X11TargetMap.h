#pragma once

// Internal to the pasteboard backend: how the desktop's clipboard formats
// (X11 targets) map to and from type identifiers. Pure functions, no X.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class ClipboardContent;

enum class X11TargetCodec {
    Raw,              // bytes as they are
    Text,             // plain text; STRING replies are Latin-1, turned into UTF-8, others
                      // UTF-8, with U+FFFD for each byte that doesn't decode
    Html,             // UTF-8, or UTF-16 with or without byte-order mark
    MozUrl,           // text/x-moz-url: UTF-16 "url\ntitle"
    NetscapeUrl,      // _NETSCAPE_URL: UTF-8 "url\ntitle"
    UriList,          // text/uri-list: file URLs or links
    GnomeCopiedFiles, // "copy\n" or "cut\n" then one URL per line
    PasswordHint,     // KDE's x-kde-passwordManagerHint
    Latin1Text,       // writing STRING: Latin-1 bytes
    TiffAsPng,        // writing image/png made from TIFF data
};

struct X11ReadTarget {
    QByteArray target;
    // The identifier the data becomes. A uri-list decides from its content
    // (see X11TargetMap::decode), so this is only where it normally lands.
    QString type;
    X11TargetCodec codec = X11TargetCodec::Raw;
    // Read only when the target before it of the same type gave nothing.
    bool fallback = false;
};

struct X11Offer {
    QByteArray target;
    QString type;
    X11TargetCodec codec = X11TargetCodec::Raw;
    // The property type of the reply ("UTF8_STRING", "STRING", or the target).
    QByteArray propertyType;
};

struct X11DecodedData {
    QString type;
    QByteArray data;
};

class X11TargetMap {
public:
    // Targets that are about the selection, never data of the copy.
    static bool isMetaTarget(const QByteArray& target);
    // Targets that only name the program instance that made a copy, not its
    // data: LibreOffice's "application/x-libreoffice-internal-id-<pid>", GTK's
    // in-process text buffer (GTK_TEXT_BUFFER_CONTENTS), Chromium's source
    // frame token. Offered again by another owner, they make that program
    // (or a new one with the same process id) paste what it holds in memory
    // in place of the copy on the clipboard.
    static bool isInstanceMarker(const QByteArray& target);

    // A picture format (a raster image, PDF or SVG): the owner may take
    // seconds to make it.
    static bool isPictureTarget(const QByteArray& target);

    // Which of the owner's targets to read, in the order to read them: one
    // preferred target per identifier (with fallbacks), one raster image
    // (the conversions an owner merely synthesises beside it are left
    // alone), then every target without an identifier under its own name.
    // The password hint, when offered, comes first.
    static QList<X11ReadTarget> readPlan(const QList<QByteArray>& targets);

    // A copy marked concealed by its list of targets alone (the marker type
    // offered as a target); the password hint is decided by its value.
    static bool offersConcealedMarker(const QList<QByteArray>& targets);
    static bool isSecretHint(const QByteArray& value);
    static QByteArray passwordHintTarget() { return "x-kde-passwordManagerHint"; }

    // The data of a reply in the identifier's form; none when it holds
    // nothing usable. actualType is the property type of the reply.
    static std::optional<X11DecodedData> decode(const X11ReadTarget& target, const QByteArray& data,
                                                const QByteArray& actualType);

    // Everything to offer for this content, in its order: every target of
    // each identifier (a type without one under its own name), files also as
    // x-special/gnome-copied-files, TIFF-only images also as image/png, a
    // concealed copy also with the password hint. No meta targets and no
    // instance markers: the content keeps them, they are never offered.
    static QList<X11Offer> offers(const ClipboardContent& content);
    // The reply for one offer; none when it can't be made (text that isn't
    // Latin-1 for STRING, TIFF data that doesn't decode).
    static std::optional<QByteArray> encode(const X11Offer& offer, const QByteArray& data);
};
