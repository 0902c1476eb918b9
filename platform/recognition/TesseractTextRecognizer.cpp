#include "platform/recognition/TesseractTextRecognizer.h"

#include <QImage>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Regions up to this many pixels are enlarged three times.
constexpr qint64 kSmallRegionPixels = 500'000;

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(QString dataPath, int deadlineMs)
    : m_dataPath(std::move(dataPath)), m_deadlineMs(deadlineMs)
{}

double TesseractTextRecognizer::scaleFactor(const QSize& size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= 0)
        return 1.0;
    const double wanted = pixels <= kSmallRegionPixels ? 3.0 : 2.0;
    const double largest = std::sqrt(double(kMaxScaledPixels) / double(pixels));
    return std::max(1.0, std::min(wanted, largest));
}

TextRecognition TesseractTextRecognizer::recognizeLines(const QImage& image)
{
    TextRecognition result;
    if (image.isNull()) {
        result.error = QStringLiteral("there is no image to read");
        return result;
    }
    if (image.width() < kMinimumSide || image.height() < kMinimumSide) {
        result.error = QStringLiteral("the region of %1 x %2 pixels is too small to hold text")
                           .arg(image.width())
                           .arg(image.height());
        return result;
    }

    const double factor = scaleFactor(image.size());
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (factor > 1.0)
        gray = gray.scaled(qRound(gray.width() * factor), qRound(gray.height() * factor),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Tesseract's parallel loops ask for four threads, which spin while they
    // wait for each other: on a busy machine that makes a recognition a
    // hundred times slower. Let the runtime take only the idle processors.
    omp_set_dynamic(1);
    tesseract::TessBaseAPI api;
    // Warnings go nowhere; failures are reported by the return values.
    api.SetVariable("debug_file", "/dev/null");
    const QByteArray dataPath = m_dataPath.toLocal8Bit();
    if (api.Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), "eng",
                 tesseract::OEM_LSTM_ONLY) != 0) {
        result.error = QStringLiteral("the English text recognition data can't be loaded "
                                      "(is tesseract-ocr-eng installed?)");
        return result;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // Screen pixels at the enlarged size: about the density of a scan.
    api.SetSourceResolution(qRound(96 * factor));

    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(m_deadlineMs);
    const int status = api.Recognize(&monitor);
    if (monitor.deadline_exceeded()) {
        result.error =
            QStringLiteral("reading the text took longer than %1 seconds").arg(m_deadlineMs / 1000);
        api.End();
        return result;
    }
    if (status != 0) {
        result.error = QStringLiteral("the text recognition failed");
        api.End();
        return result;
    }

    std::unique_ptr<tesseract::ResultIterator> lines(api.GetIterator());
    if (lines) {
        do {
            std::unique_ptr<char, TextDeleter> text(lines->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (!line.isEmpty())
                result.lines << line;
        } while (lines->Next(tesseract::RIL_TEXTLINE));
    }
    api.End();
    return result;
}
