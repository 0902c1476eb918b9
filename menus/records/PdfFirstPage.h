#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The first page of a PDF, read from a file or from bytes through the pdf
// module (which the first use loads). Qt PDF's documents are not to be used
// from several threads at once, so every use here takes one lock; any thread
// may call. Without the module no PDF opens or renders.
namespace PdfFirstPage {

// The size of the first page in points; none when the PDF does not open or
// has no page.
std::optional<QSizeF> pageSize(const QByteArray& pdf);
// The first page drawn at the given size (kept within maxSide on its longer
// side when maxSide > 0); null when it does not render.
QImage render(const QByteArray& pdf, QSize size);
QImage renderFile(const QString& path, int maxSide);

} // namespace PdfFirstPage
