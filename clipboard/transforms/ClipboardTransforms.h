#pragma once

#include "clipboard/transforms/LineTransforms.h"
#include "clipboard/transforms/TransformFrame.h"
#include "platform/dates/DateFormatter.h"

#include <QObject>
#include <QSizeF>

class Alert;
class ClipboardContent;
class QImage;
class TransformHost;
class UrlShortener;
class Settings;

// The text transformations of one clip, each run in the transform frame: the
// clipboard engine owns one of these and offers its operations. Every text
// transform takes the clip's text (never empty when it comes from the menu)
// and puts its result on the general pasteboard, where the next poll captures
// it as the newest clip.
class ClipboardTransforms : public QObject {
    Q_OBJECT
public:
    // None of the references is owned; all must outlive this object. The
    // alert may be null (errors then go to the console only).
    ClipboardTransforms(TransformHost& host, Settings& settings, Alert* alert,
                        QObject* parent = nullptr);
    ~ClipboardTransforms() override;

    // The text a transform works on: the clip's plain text, or the plain text
    // of its RTF; empty when it has neither.
    static QString transformSourceText(const ClipboardContent& clip);
    // Runs the transform on the clip's text; does nothing when that text is
    // empty. Answers whether the transform ran.
    bool runTextTransform(const ClipboardContent& clip,
                          void (ClipboardTransforms::*transform)(const QString&));

    // Letter case.
    void uppercaseText(const QString& text);
    void lowercaseText(const QString& text);
    void wordCaseText(const QString& text);
    void sentenceCaseText(const QString& text);
    void titleCaseText(const QString& text);
    void nutCaseText(const QString& text);
    void copyConvertedText(const QString& text,
                           const std::function<QString(const QString&)>& conversion);

    // Extraction, conversion and statistics.
    void extractEmailAddresses(const QString& text);
    void extractURLs(const QString& text);
    // Asynchronous: the short link is written when the service's answer
    // arrives; a failure is shown to the user and writes nothing.
    void shortenURL(const QString& text);
    void urlToQRCode(const QString& text);
    void wordCountAndFrequency(const QString& text);
    void insertDate(const QString& text);
    void insertTime(const QString& text);
    void insertDateAndTime(const QString& text);
    void copyDateStamp(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle);
    void cleanAndUnwrapText(const QString& text);
    // The image at the requested size in pixels, offered as TIFF and PNG.
    // The picture is drawn and encoded on a worker and written when ready
    // (one console line if it can't be made). False when nothing will be
    // written: a gate, or a size below one pixel or over the bound of made
    // pictures.
    bool resizeImage(const QImage& image, QSizeF size);

    // Lines.
    void sortLinesAscending(const QString& text);
    void sortLinesDescending(const QString& text);
    void sortLines(const QString& text, SortOrder order);
    void removeDuplicateLines(const QString& text);
    void removeEmptyLines(const QString& text);
    void removeLineNumbers(const QString& text);
    void hashTagWords(const QString& text);

    // Characters.
    void removeQuotePrefixes(const QString& text);
    void removeWhiteSpaces(const QString& text);
    void removeNumericCharacters(const QString& text);
    void removeNonNumericCharacters(const QString& text);
    void removeMultipleSpaces(const QString& text);
    void joinWithout(const QString& text, const QString& joiner);
    void emojify(const QString& text);
    void numbersToWords(const QString& text);
    void upsideDownText(const QString& text);
    void reverseText(const QString& text);

    UrlShortener& urlShortener() const { return *m_shortener; }

Q_SIGNALS:
    // A URL-shortening request has ended (written or not).
    void shortenURLFinished(bool written);

private:
    void showError(const QString& message);

    TransformFrame m_frame;
    Settings& m_settings;
    Alert* m_alert;
    UrlShortener* m_shortener;
};
