#pragma once

#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// A clip's picture, kept encoded and decoded only when it is drawn: a
// bitmap (TIFF, PNG and the other formats of Qt's image plugins), the first
// page of a PDF, the first picture attached to flattened RTFD, or an SVG
// drawing (made safe before it is drawn). Its size
// is read from the header, so knowing it costs no decoding. Decoding may run
// on any thread; a picture over the image reader's allocation limit does
// not decode (one console line from the reader).
class ClipPicture {
public:
    enum class Format { bitmap, pdf, svg };

    // The picture a clip's whole data dictionary stands for: the first of
    // its PNG, TIFF, other bitmap, PDF, RTFD and SVG representations that
    // reads.
    static std::optional<ClipPicture> render(const ClipDictionary& dictionary);
    // The picture of one representation's data ("public.tiff", "public.png",
    // "com.adobe.pdf", "com.apple.flat-rtfd", "public.svg-image" or another
    // bitmap type); none when it does not read.
    static std::optional<ClipPicture> read(const QByteArray& data, const QString& type);

    Format format() const { return m_format; }
    // In points: the pixels of a bitmap, the page size of a PDF, the size an
    // SVG drawing gives itself.
    QSize size() const { return m_size; }
    const QByteArray& data() const { return m_data; }

    // The whole picture; null when it does not decode.
    QImage image() const;
    // The picture drawn at exactly that size (its shape not kept).
    QImage scaled(const QSize& size) const;
    // The picture fitted into the bounds keeping its shape (never enlarged).
    QImage fitted(const QSize& bounds) const;

    bool operator==(const ClipPicture& other) const = default;

private:
    static std::optional<ClipPicture> bitmap(const QByteArray& data);
    static std::optional<ClipPicture> pdf(const QByteArray& data);
    static std::optional<ClipPicture> svg(const QByteArray& data);
    QImage decode(const QSize& size) const;

    QByteArray m_data;
    Format m_format = Format::bitmap;
    QSize m_size;
};
