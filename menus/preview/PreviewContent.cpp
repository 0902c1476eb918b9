/*
 * Turns a clip into the plain values a preview displays. build() takes the first case that fits: a
 * masked password, then the SVG, PDF and CSV categories, then whatever the data dictionary holds.
 * The helpers fill the text, image, SVG or CSV fields and mark views that are not wanted.
 * buildPicture() fills the same fields from a thumbnail instead. Both end in fillInformation(),
 * which must come last because it works on the finished text.
 */
#include "menus/preview/PreviewContent.h"

#include "foundation/utilities/ByteCount.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/common/WebURL.h"
#include "menus/records/ClipPicture.h"
#include "menus/records/ClipThumbnails.h"
#include "menus/records/PdfFirstPage.h"
#include "menus/records/SafeSvg.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>

namespace {

// The CSV preview stops at whichever limit comes first: 60 rows kept or 262144 bytes read.
constexpr int kMaxCsvRows = 60;
constexpr qint64 kMaxCsvBytes = 256 * 1024;
// A PDF page is drawn no larger than this on its longer side.
constexpr int kMaxPdfSide = 1000;
// A picture is decoded no larger than this (the preview shows it at 480 by
// 480 at most, on a screen of up to four times the pixels).
constexpr int kMaxPictureSide = 2048;

// The shortest digits that read back as the same number, with ".0" added to a whole one: 1024
// becomes "1024.0". A result that already has a point or an exponent stays as it is.
QString shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

void showFileList(PreviewContent& content, const QList<QUrl>& urls)
{
    content.imageRemoved = true;
    content.image = QImage();
    content.text = Clip::fileListText(urls);
}

// A PDF's rendered first page in place of the text; nothing changes when it
// could not be rendered.
void showRenderedPage(PreviewContent& content, const QImage& rendered)
{
    // A null image leaves the fields as the caller had them, so a failed rendering never removes
    // the text view.
    if (rendered.isNull())
        return;
    content.image = rendered;
    content.imageRemoved = false;
    content.textRemoved = true;
    content.text.clear();
    content.svgShown = false;
}

void showPDFPreview(PreviewContent& content, const QUrl& url)
{
    const QString path = url.toLocalFile();
    // Checked before rendering, so that a vanished file gets its own message; a file that exists
    // but does not render changes nothing.
    if (!QFileInfo::exists(path)) {
        content.text = QString::fromLatin1(PreviewContent::kMissingFile);
        content.imageRemoved = true;
        content.svgShown = false;
        return;
    }
    const QImage rendered = PdfFirstPage::renderFile(path, kMaxPdfSide);
    showRenderedPage(content, rendered);
}

// A PDF copied as data: its first page.
void showPDFData(PreviewContent& content, const QByteArray& pdf)
{
    // Without a readable page size there is nothing to scale to, and the content stays untouched.
    const std::optional<QSizeF> page = PdfFirstPage::pageSize(pdf);
    if (!page)
        return;
    // Rounding to whole pixels could turn a tiny side into 0, so each side is raised to at least
    // 1.
    QSize size = page->toSize().expandedTo(QSize(1, 1));
    // Pages are scaled down here but never up: 3000 x 1500 becomes 1000 x 500, while 600 x 800
    // keeps its size.
    if (size.width() > kMaxPdfSide || size.height() > kMaxPdfSide)
        size.scale(kMaxPdfSide, kMaxPdfSide, Qt::KeepAspectRatio);
    const QImage rendered = PdfFirstPage::render(pdf, size);
    showRenderedPage(content, rendered);
}

void showCSVPreview(PreviewContent& content, const QUrl& url)
{
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly)) {
        content.text = QString::fromLatin1(PreviewContent::kMissingCsvFile);
        return;
    }
    // A bounded read, so a huge file costs no more than its first part.
    const QByteArray head = file.read(kMaxCsvBytes);
    const QStringList lines = QString::fromUtf8(head).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Counts the rows kept, not the lines read, so blank lines do not use up the limit.
        if (content.csvRows.size() >= kMaxCsvRows)
            break;
        // Must come before the test for an empty line: in a file with CRLF ends a blank line still
        // holds the carriage return.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        content.csvRows.append(line.split(QLatin1Char(',')));
    }
    // With the text empty, fillInformation() writes no character count and the "CSV Document"
    // value set here survives.
    content.textRemoved = true;
    content.text.clear();
    content.charCaption = QStringLiteral("File Type:");
    content.charValue = QStringLiteral("CSV Document");
}

void showSvgFile(PreviewContent& content, const QUrl& url)
{
    // Set before the file is opened, so the picture's place shows even when the file cannot be
    // read or is too large; svgImage is then null.
    content.svgShown = true;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly) || file.size() > SafeSvg::kMaxBytes)
        return;
    content.svgImage = PreviewContent::svgPicture(file.readAll());
}

// The clip's picture when it shows as one (TIFF, PNG, JPEG, HEIC without a
// text), read from the header only.
std::optional<ClipPicture> bitmapOf(const ClipDictionary& dictionary)
{
    if (!Clip::showsPicture(dictionary))
        return std::nullopt;
    std::optional<ClipPicture> picture = ClipPicture::render(dictionary);
    // A picture in another format counts as no bitmap, and build() goes on to its later cases.
    if (!picture || picture->format() != ClipPicture::Format::bitmap)
        return std::nullopt;
    return picture;
}

// Compares the part after the last dot in lower case, so "Scan.PDF" matches "pdf". The extension
// passed in must itself be lower case and have no dot.
bool hasExtension(const QUrl& url, QLatin1StringView extension)
{
    return QFileInfo(url.path()).suffix().toLower() == extension;
}

} // namespace

QImage PreviewContent::svgPicture(const QByteArray& svg)
{
    return SafeSvg::render(svg, QSize(kSvgSide, kSvgSide));
}

QString PreviewContent::resolutionText(const QImage& image)
{
    return resolutionText(image.size());
}

QString PreviewContent::resolutionText(QSize size)
{
    return shortest(size.width()) + QStringLiteral(" x ") + shortest(size.height()) +
           QStringLiteral(" Pixels");
}

PreviewContent PreviewContent::build(const Clip& clip, const ClipDictionary& dictionary,
                                     qint64 archiveSize, bool withoutTrigger, bool showPasswordClip)
{
    PreviewContent content;
    const QString& category = clip.category;
    const QList<QUrl> files = Clip::fileURLs(dictionary);
    const std::optional<QString> plain =
        utf8Text(Clip::data(dictionary, Clip::textClipboardTypes()));

    // True when the setting is off and the dictionary holds data of the concealed type. It is
    // tested ahead of the category, so no later case can put the clip's data into the content.
    const bool masked =
        !showPasswordClip && Clip::data(dictionary, {QString(ClipboardType::Concealed)});
    // Declared out here because the RTF case assigns it within its condition and reads it in its
    // body. If the RTF yields no text, the chain moves on to HTML and plain text.
    std::optional<QString> richText;
    if (masked) {
        // A password shows nothing of itself while the setting is off.
        content.imageRemoved = true;
        content.text = QString(MenuTitle::ConcealedClip);
    } else if (category == ClipKind::Svg) {
        // A file wins over text, and text over SVG data.
        if (!files.isEmpty()) {
            showSvgFile(content, files.first());
            content.imageRemoved = true;
            content.textRemoved = true;
        } else if (plain) {
            // The address is only recorded, not fetched; the text below shows it as well.
            if (isWebURL(*plain)) {
                content.svgShown = true;
                content.svgAddress = *plain;
            }
            content.imageRemoved = true;
            content.text = *plain;
        } else if (const QByteArray* svg = dictionaryEntry(dictionary, ClipboardType::Svg);
                   svg && svg->size() <= SafeSvg::kMaxBytes) {
            // SVG data alone: its drawing.
            content.imageRemoved = true;
            content.textRemoved = true;
            content.svgShown = true;
            content.svgImage = PreviewContent::svgPicture(*svg);
        } else {
            // Also reached when the SVG data is larger than kMaxBytes; the clip's title stands in
            // for it.
            content.imageRemoved = true;
            content.text = clip.title;
        }
    } else if (category == ClipKind::Pdf) {
        if (!files.isEmpty()) {
            // Only the first file is looked at, and it must carry the extension; otherwise the
            // content views keep their initial state.
            if (hasExtension(files.first(), QLatin1StringView("pdf")))
                showPDFPreview(content, files.first());
        } else if (const QByteArray* pdf = dictionaryEntry(dictionary, ClipboardType::PDF)) {
            showPDFData(content, *pdf);
        }
    } else if (category == ClipKind::CSV) {
        if (!files.isEmpty() && hasExtension(files.first(), QLatin1StringView("csv")))
            showCSVPreview(content, files.first());
    } else if (const std::optional<ClipPicture> picture = bitmapOf(dictionary)) {
        // This case comes before the one for files, so a clip that shows as a picture is not
        // listed as a file. The resolution is that of the picture itself, not of the fitted copy
        // below.
        content.charCaption = QStringLiteral("Resolution:");
        content.charValue = resolutionText(picture->size());
        content.textRemoved = true;
        // The preview shows no more than this; a picture of a hundred
        // megapixels is never decoded whole for it.
        content.image = picture->fitted(QSize(kMaxPictureSide, kMaxPictureSide));
    } else if (!files.isEmpty()) {
        // The first file decides: a PDF or CSV file gets its own preview, and anything else lists
        // all the files.
        if (hasExtension(files.first(), QLatin1StringView("pdf")))
            showPDFPreview(content, files.first());
        else if (hasExtension(files.first(), QLatin1StringView("csv")))
            showCSVPreview(content, files.first());
        else
            showFileList(content, files);
    } else if (const std::optional<QByteArray> rtf =
                   Clip::data(dictionary, Clip::rtfClipboardTypes());
               rtf && (richText = Rtf::plainText(*rtf))) {
        content.imageRemoved = true;
        content.text = *richText;
    } else if (const std::optional<QByteArray> html =
                   Clip::data(dictionary, Clip::htmlClipboardTypes())) {
        content.imageRemoved = true;
        content.text = Clip::plainTextOfHtml(*html);
        if (content.text.isEmpty() && withoutTrigger && plain && !plain->isEmpty())
            content.text = *plain;
    } else if (plain) {
        content.imageRemoved = true;
        content.text = *plain;
    } else {
        content.imageRemoved = true;
        content.text = clip.title;
    }

    content.fillInformation(clip, archiveSize, withoutTrigger, masked);
    return content;
}

// Works without the data dictionary, so what the thumbnail cannot tell, such as the full
// resolution, comes from the clip itself.
PreviewContent PreviewContent::buildPicture(const Clip& clip, const QByteArray& thumbnail,
                                            bool withoutTrigger)
{
    PreviewContent content;
    // An empty thumbnail gives a null picture; the views are still set up, with nothing drawn in
    // them yet.
    const QImage picture = thumbnail.isEmpty() ? QImage() : ClipThumbnails::image(thumbnail);
    content.textRemoved = true;
    if (clip.category == ClipKind::Svg) {
        // SVG data alone: its drawing.
        content.imageRemoved = true;
        content.svgShown = true;
        // Bounding the box by the picture's own size keeps a small one from being enlarged: 300 x
        // 200 stays, while 1000 x 400 gets a box of 500 x 400 and becomes 500 x 200.
        if (!picture.isNull())
            content.svgImage = picture.scaled(QSize(kSvgSide, kSvgSide).boundedTo(picture.size()),
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        content.image = picture;
        // A PDF has no resolution row, and neither has a clip still waiting for its thumbnail.
        if (clip.category != ClipKind::Pdf && clip.hasThumbnail()) {
            content.charCaption = QStringLiteral("Resolution:");
            content.charValue = resolutionText(clip.pictureSize());
        }
    }
    // A size of -1 means unknown and makes fillInformation() leave the size row alone.
    content.fillInformation(clip, clip.hasDataDictionary() ? clip.archiveSize() : -1,
                            withoutTrigger, false);
    return content;
}

void PreviewContent::fillInformation(const Clip& clip, qint64 archiveSize, bool withoutTrigger,
                                     bool masked)
{
    PreviewContent& content = *this;
    // The information rows.
    content.application = clip.appName;
    if (!content.textRemoved && characterCount(content.text) > kMaxTextSize)
        content.text = truncatingMiddle(content.text, kMaxTextSize);
    // Keeps the rule that a removed view holds nothing, whatever the case before left in the text.
    if (content.textRemoved)
        content.text.clear();
    // A clip without a valid date is shown with the present time.
    content.date = clip.createdDate.isValid() ? clip.createdDate : QDateTime::currentDateTime();
    if (!content.text.isEmpty() && !masked)
        content.charValue = QString::number(characterCount(content.text));
    if (clip.hasDataDictionary() && archiveSize >= 0)
        content.size = formatByteCount(archiveSize);
    if (!withoutTrigger)
        content.trigger = clip.trigger;
}
