#pragma once

#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a clip can be saved as: one entry per file format it holds, in the
// order a save dialog offers them.
struct ClipFileFormat {
    enum class Kind { PlainText, RichText, Html, Pdf, Svg, Image };
    Kind kind = Kind::PlainText;
    // The name shown in the dialog, with its patterns: "Plain Text (*.txt)".
    QString filter;
    // The suffix a file name gets when it has none of this format's.
    QString suffix;
    QStringList suffixes;
    // Qt's image format name for Kind::Image ("PNG", "JPEG", ...).
    QByteArray imageFormat;
};

// What the clip holds, as the save reads it.
struct ClipFileSource {
    ClipDictionary clipDict;
    QString text;
    QImage image;
};

// The formats the clip can be written in: its text as plain text, its rich
// text, HTML, PDF and SVG as stored, and its picture as PNG, JPEG, TIFF or
// BMP. A clip with a picture offers the picture formats first.
QList<ClipFileFormat> clipFileFormats(const ClipFileSource& source);

// The path with the format's suffix added when it carries none of them.
QString pathWithSuffix(const QString& path, const ClipFileFormat& format);

// Writes the clip in that format to the path, replacing the file in one
// step. Returns why it failed; empty on success.
QString writeClipFile(const ClipFileSource& source, const ClipFileFormat& format,
                      const QString& path);
