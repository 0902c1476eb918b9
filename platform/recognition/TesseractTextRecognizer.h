#pragma once

#include "platform/recognition/TextRecognizer.h"

#include <QSize>

// Text recognition with Tesseract (its LSTM engine, the English data, the
// automatic page layout). A screen image is enlarged first: screen text is
// small for the recogniser, which reads letters best at about 30 pixels high.
// One line of the result per text line Tesseract finds.
class TesseractTextRecognizer : public TextRecognizer {
public:
    // dataPath: the folder holding "eng.traineddata"; empty: Tesseract's own.
    explicit TesseractTextRecognizer(QString dataPath = QString(), int deadlineMs = kDeadlineMs);

    TextRecognition recognizeLines(const QImage& image) override;

    // How much an image of that size is enlarged: three times for a small
    // region, twice for a larger one, less for a very large one, so the
    // enlarged image stays within kMaxScaledPixels (never below 1).
    static double scaleFactor(const QSize& size);

    // Smaller than this in either direction, a region can't hold a letter.
    static constexpr int kMinimumSide = 4;
    static constexpr qint64 kMaxScaledPixels = 12'000'000;
    static constexpr int kDeadlineMs = 60'000;

private:
    QString m_dataPath;
    int m_deadlineMs;
};
