#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// A PDF opened from a file or from bytes: how many pages it has, each page's
// size, and any page drawn to an image. Opening again replaces what was open.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;

    // False when the PDF does not open (problem() says why); what was open
    // is closed either way.
    virtual bool open(const QString& path) = 0;
    virtual bool openData(const QByteArray& pdf) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed, a phrase to follow a colon; empty after one
    // that succeeded.
    virtual QString problem() const = 0;

    // None when nothing is open.
    virtual int pageCount() const = 0;
    // A page's size in points; empty for a page there is not.
    virtual QSizeF pageSize(int page) const = 0;
    // The page drawn to an image of the given size in pixels, on a
    // transparent ground; null when it does not render.
    virtual QImage render(int page, QSize size) = 0;
};
