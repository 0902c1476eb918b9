/*
 * Offers the clip operations as methods and passes their results to the transform frame, which
 * writes them to the pasteboard. Plain text operations hand a conversion function to the frame's
 * run(). Those that wait for a service, make a picture or choose how the write is counted check
 * the frame's gates themselves and then call one of its write methods. Shortening a link and
 * resizing a picture end in a callback after the method has returned. For a whole clip,
 * runTextTransform() picks the text and calls the method it is given.
 */
#include "clipboard/transforms/ClipboardTransforms.h"

#include "clipboard/text/TextCleanupUtility.h"
#include "clipboard/transforms/CaseTransforms.h"
#include "clipboard/transforms/CharacterTransforms.h"
#include "clipboard/transforms/ExtractionTransforms.h"
#include "clipboard/transforms/ImageTransforms.h"
#include "clipboard/transforms/QrCode.h"
#include "clipboard/transforms/TransformHost.h"
#include "clipboard/transforms/UrlShortener.h"
#include "foundation/utilities/LinkDetector.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "platform/rtf/Rtf.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <cstdio>

using Failure = TransformFrame::AccessibilityFailure;

// The shortener is a child of this object and is deleted with it.
ClipboardTransforms::ClipboardTransforms(TransformHost& host, Settings& settings, Alert* alert,
                                         QObject* parent)
    : QObject(parent), m_frame(host), m_settings(settings), m_alert(alert),
      m_shortener(new UrlShortener(this))
{}

ClipboardTransforms::~ClipboardTransforms() = default;

QString ClipboardTransforms::transformSourceText(const ClipboardContent& clip)
{
    // Plain text wins whenever the clip has that type, even if it is empty; RTF is read only in
    // its absence.
    if (clip.hasType(ClipboardType::String))
        return clip.string(ClipboardType::String).value_or(QString());
    // RTF is read for its characters: its control words are never text.
    if (const std::optional<QByteArray> rtf = clip.data(ClipboardType::RTF))
        return Rtf::plainText(*rtf).value_or(QString());
    return {};
}

bool ClipboardTransforms::runTextTransform(const ClipboardContent& clip,
                                           void (ClipboardTransforms::*transform)(const QString&))
{
    const QString text = transformSourceText(clip);
    if (text.isEmpty())
        return false;
    (this->*transform)(text);
    // True says that the method was called; it may still have returned without writing, for
    // example at a gate.
    return true;
}

// --- Letter case ---

void ClipboardTransforms::copyConvertedText(
    const QString& text, const std::function<QString(const QString&)>& conversion)
{
    m_frame.run(text, conversion);
}

void ClipboardTransforms::uppercaseText(const QString& text)
{
    copyConvertedText(text, &upperCasedText);
}

void ClipboardTransforms::lowercaseText(const QString& text)
{
    copyConvertedText(text, &lowerCasedText);
}

void ClipboardTransforms::wordCaseText(const QString& text)
{
    m_frame.run(text, &wordCasedText);
}

void ClipboardTransforms::sentenceCaseText(const QString& text)
{
    m_frame.run(text, &sentenceCasedText);
}

void ClipboardTransforms::titleCaseText(const QString& text)
{
    m_frame.run(text, &titleCasedText);
}

void ClipboardTransforms::nutCaseText(const QString& text)
{
    // The lambda fills in the default coinFlip, which a plain function pointer would not do.
    m_frame.run(text, [](const QString& t) { return nutCasedText(t); });
}

// --- Extraction, conversion and statistics ---

void ClipboardTransforms::extractEmailAddresses(const QString& text)
{
    m_frame.run(text, &extractedEmailAddresses);
}

void ClipboardTransforms::extractURLs(const QString& text)
{
    // Each link is followed by a space and a line break, the last one too; a text without links
    // gives an empty string.
    m_frame.run(text, [](const QString& t) {
        QString result;
        for (const QUrl& url : detectedURLs(t))
            result += url.toString(QUrl::FullyEncoded) + QStringLiteral(" \n");
        return result;
    });
}

void ClipboardTransforms::shortenURL(const QString& text)
{
    // The returns up to the URL check emit no shortenURLFinished, as no request has begun. From
    // the address check on, each outcome emits it once.
    if (!m_frame.passesGates())
        return;
    // Text that is not even a relative URL reference is not sent.
    if (text.isEmpty() || !QUrl(text, QUrl::StrictMode).isValid())
        return;
    QString base = m_settings.stringForKey(DefaultsKey::URLShortenerAddress);
    // A setting of nothing but whitespace counts as unset.
    if (base.trimmed().isEmpty())
        base = UrlShortener::defaultServiceAddress();
    const std::optional<QUrl> request = UrlShortener::requestAddress(base, text);
    if (!request) {
        showError(tr("The URL shortener address \"%1\" is not a web address.").arg(base));
        Q_EMIT shortenURLFinished(false);
        return;
    }
    m_shortener->shorten(*request, this, [this](const UrlShortener::Result& result) {
        if (!result.shortUrl) {
            showError(tr("The link could not be shortened: %1").arg(result.error));
            Q_EMIT shortenURLFinished(false);
            return;
        }
        // The answer comes later: the frontmost application may have
        // changed to an excluded one meanwhile.
        if (m_frame.host().isFrontmostAppExcluded()) {
            Q_EMIT shortenURLFinished(false);
            return;
        }
        m_frame.writeText(result.shortUrl->toString(QUrl::FullyEncoded));
        Q_EMIT shortenURLFinished(true);
    });
}

void ClipboardTransforms::urlToQRCode(const QString& text)
{
    // The result is an image and not a text, so this does the gate check and the write itself
    // instead of using run().
    if (!m_frame.passesGates())
        return;
    const QImage code = qrCodeImage(text);
    if (code.isNull())
        return;
    m_frame.writeImage(code);
}

void ClipboardTransforms::wordCountAndFrequency(const QString& text)
{
    m_frame.run(text, &wordFrequencyReport);
}

// The text is ignored; the parameter gives the method the pointer type that runTextTransform()
// takes.
void ClipboardTransforms::insertDate(const QString&)
{
    copyDateStamp(DateFormatter::Style::Medium, DateFormatter::Style::None);
}

void ClipboardTransforms::insertTime(const QString&)
{
    copyDateStamp(DateFormatter::Style::None, DateFormatter::Style::Medium);
}

void ClipboardTransforms::insertDateAndTime(const QString&)
{
    copyDateStamp(DateFormatter::Style::Medium, DateFormatter::Style::Medium);
}

// The frame gets an empty text because the conversion doesn't look at it. The clock is read inside
// the conversion, so the stamp shows the moment the frame calls it.
void ClipboardTransforms::copyDateStamp(DateFormatter::Style dateStyle,
                                        DateFormatter::Style timeStyle)
{
    // The user's locale and time zone, read afresh on every use.
    m_frame.run(QString(), [dateStyle, timeStyle](const QString&) {
        return DateFormatter(dateStyle, timeStyle).format(QDateTime::currentDateTime());
    });
}

void ClipboardTransforms::cleanAndUnwrapText(const QString& text)
{
    if (!m_frame.passesGates())
        return;
    const QString result = TextCleanupUtility::cleanAndUnwrapText(text);
    // Unlike the other transforms, the cleaned text replaces the clip in place
    // of becoming a new one, unless pasted clips are to become the newest.
    const bool captured = m_settings.boolForKey(DefaultsKey::MoveLastPastedToZero);
    // Leave lets the next poll capture the write as a new clip; Adopt counts the change as already
    // seen.
    m_frame.writeText(result, captured ? TransformFrame::ChangeCount::Leave
                                       : TransformFrame::ChangeCount::Adopt);
}

bool ClipboardTransforms::resizeImage(const QImage& image, QSizeF size)
{
    if (!m_frame.passesGates())
        return false;
    // Tested before the rounding below, since converting NaN or infinity to an integer is
    // undefined.
    const bool finite = std::isfinite(size.width()) && std::isfinite(size.height());
    // The bound is tested on rounded sizes: 99.6 by 40.2 counts as 100 by 40, and a width of 0.4
    // as 0.
    if (image.isNull() || !finite ||
        !isWithinMadeImageBound(qint64(std::round(size.width())),
                                qint64(std::round(size.height())))) {
        std::fprintf(stderr, "Could not resize the image to %gx%g\n", size.width(), size.height());
        return false;
    }
    struct Encoded {
        QByteArray tiff;
        QByteArray png;
    };
    // Drawing and encoding a large picture takes seconds: a worker does it,
    // and the write happens here when it is done. The watcher goes with this
    // object, and a result nobody waits for any more is dropped.
    auto* watcher = new QFutureWatcher<Encoded>(this);
    // Connected before setFuture(), so a job that ends quickly can't finish unnoticed.
    connect(watcher, &QFutureWatcher<Encoded>::finished, this, [this, watcher, size] {
        // Deletion waits for the event loop, so the watcher, which is sending this very signal,
        // can still be read on the next line.
        watcher->deleteLater();
        const Encoded encoded = watcher->result();
        if (!m_frame.writeEncodedImage(encoded.tiff, encoded.png)) {
            std::fprintf(stderr, "Could not resize the image to %gx%g\n", size.width(),
                         size.height());
            return;
        }
        m_frame.host().restoreSystemClipAfter(500);
    });
    // The worker has its own copies of image and size and touches no member, so it doesn't need
    // this object to stay alive. Copying a QImage shares its pixels, so the capture is cheap.
    watcher->setFuture(QtConcurrent::run([image, size] {
        const QImage resized = resizedImage(image, size);
        if (resized.isNull())
            return Encoded{};
        return Encoded{tiffData(resized), pngData(resized)};
    }));
    // True means that the work has started; a later failure shows only on the console.
    return true;
}

// --- Lines ---

void ClipboardTransforms::sortLinesAscending(const QString& text)
{
    sortLines(text, SortOrder::Ascending);
}

void ClipboardTransforms::sortLinesDescending(const QString& text)
{
    sortLines(text, SortOrder::Descending);
}

void ClipboardTransforms::sortLines(const QString& text, SortOrder order)
{
    m_frame.run(text, [order](const QString& t) { return sortedLines(t, order); });
}

void ClipboardTransforms::removeDuplicateLines(const QString& text)
{
    m_frame.run(text, &withoutDuplicateLines);
}

void ClipboardTransforms::removeEmptyLines(const QString& text)
{
    m_frame.run(text, &withoutEmptyLines);
}

void ClipboardTransforms::removeLineNumbers(const QString& text)
{
    m_frame.run(text, &withoutLineNumbers);
}

void ClipboardTransforms::hashTagWords(const QString& text)
{
    // Without the Accessibility permission this one returns quietly.
    m_frame.run(text, &hashTaggedWords, Failure::ReturnQuietly);
}

// --- Characters ---

void ClipboardTransforms::removeQuotePrefixes(const QString& text)
{
    m_frame.run(text, &withoutQuotePrefixes);
}

void ClipboardTransforms::removeWhiteSpaces(const QString& text)
{
    // An empty joiner closes the gaps: spaces and tabs go, line breaks stay.
    joinWithout(text, QString());
}

void ClipboardTransforms::removeMultipleSpaces(const QString& text)
{
    // In text without tabs, each run of spaces shrinks to one and those at both ends go: "  a   b
    // " gives "a b".
    joinWithout(text, QStringLiteral(" "));
}

void ClipboardTransforms::joinWithout(const QString& text, const QString& joiner)
{
    m_frame.run(text, [joiner](const QString& t) { return joinedWithout(t, joiner); });
}

void ClipboardTransforms::removeNumericCharacters(const QString& text)
{
    // A text of digits alone puts the notice on the pasteboard, whereas emojify() passes on an
    // empty result.
    m_frame.run(text, &withoutNumericCharacters);
}

void ClipboardTransforms::removeNonNumericCharacters(const QString& text)
{
    m_frame.run(text, &onlyNumericCharacters);
}

void ClipboardTransforms::emojify(const QString& text)
{
    m_frame.run(text, &emojifiedText);
}

void ClipboardTransforms::numbersToWords(const QString& text)
{
    // The leading :: picks the free function; without it the name would mean this method. The
    // lambda also supplies the empty locale name, which stands for the user's locale.
    m_frame.run(text, [](const QString& t) { return ::numbersToWords(t); });
}

void ClipboardTransforms::upsideDownText(const QString& text)
{
    m_frame.run(text, [](const QString& t) { return ::upsideDownText(t); });
}

void ClipboardTransforms::reverseText(const QString& text)
{
    m_frame.run(text, &reversedText);
}

void ClipboardTransforms::showError(const QString& message)
{
    // Printed through "%s", so percent signs in a web address are not read as format codes. The
    // console gets the message even when there is no alert.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (m_alert)
        m_alert->showWarning(QStringLiteral("Error"), message);
}
