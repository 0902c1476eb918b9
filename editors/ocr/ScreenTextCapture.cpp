/*
 * Runs a capture from selection to stored clip, with m_busy marking the time between.
 * captureScreenText() hands a callback to the region service; a chosen region goes to
 * recognizeText(), which reads it on a worker thread and comes back in recognitionDone() on this
 * object's thread. From there the text is saved, or the problem reported, and end() clears the
 * flag and emits captureEnded().
 */
#include "editors/ocr/ScreenTextCapture.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/capture/RegionCapture.h"
#include "platform/recognition/TextRecognizer.h"
#include "store/controller/ClipWriter.h"
#include "store/model/ClipData.h"
#include "store/model/SystemClip.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

QString joinRecognizedText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        // Lines of blanks alone are dropped, others kept untrimmed: "Total", "  ", "42" give
        // "Total" and "42", each with its line feed.
        if (line.trimmed().isEmpty())
            continue;
        text += line;
        text += QLatin1Char('\n');
    }
    return text.isEmpty() ? QString::fromLatin1(ScreenTextCapture::kNoTextFound) : text;
}

ScreenTextCapture::ScreenTextCapture(ScreenTextCaptureServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{}

ScreenTextCapture::~ScreenTextCapture() = default;

void ScreenTextCapture::captureScreenText()
{
    if (m_busy) {
        qWarning("Text capture: a capture is already under way");
        return;
    }
    m_busy = true;
    QPointer<ScreenTextCapture> self(this);
    const bool started =
        m_services.regions.captureRegion([self](const std::optional<QImage>& region) {
            // The selection may outlast this object, whose guarded pointer is then null.
            if (!self)
                return;
            if (!region) {
                // Cancelled: nothing is read and nothing is stored.
                self->end();
                return;
            }
            self->recognizeText(*region);
        });
    if (!started) {
        qWarning("Text capture: a screen selection is already open");
        // Nothing was started, so the flag is cleared without end() and no captureEnded() goes
        // out.
        m_busy = false;
    }
}

void ScreenTextCapture::recognizeText(const QImage& image)
{
    m_busy = true;
    auto* watcher = new QFutureWatcher<TextRecognition>(this);
    // Connected before setFuture(), so that a quick finish can't be missed.
    connect(watcher, &QFutureWatcher<TextRecognition>::finished, this, [this, watcher] {
        watcher->deleteLater();
        recognitionDone(watcher->result());
    });
    // The worker holds its own share of the recogniser and of the image, so both last even if this
    // object goes first.
    std::shared_ptr<TextRecognizer> recognizer = m_services.recognizer;
    watcher->setFuture(
        QtConcurrent::run([recognizer, image] { return recognizer->recognizeLines(image); }));
}

void ScreenTextCapture::recognitionDone(const TextRecognition& result)
{
    if (!result.succeeded()) {
        qWarning().noquote()
            << QStringLiteral("Text capture: %1; no clip was made.").arg(result.error);
        end();
        // The capture is over before the user reads why.
        if (m_services.showProblem) {
            QString why = result.error;
            if (!why.isEmpty())
                why[0] = why.at(0).toUpper();
            m_services.showProblem(why + QStringLiteral(".\nNo clip was made."));
        }
        return;
    }
    saveRecognizedText(joinRecognizedText(result.lines));
    end();
}

void ScreenTextCapture::saveRecognizedText(const QString& text)
{
    const ClipData record = newHistoryTextClip(text, QString(ClipKind::Text));
    m_services.store.addClip(record);
    if (m_services.writeClipData)
        m_services.writeClipData(*record.clipDict);
    if (m_services.showClipManager)
        m_services.showClipManager();
}

void ScreenTextCapture::end()
{
    m_busy = false;
    Q_EMIT captureEnded();
}
