/*
 * Paints known strings into images and checks that the recognizer gives the same strings back. It
 * also checks how failure is reported: an image too small for text, missing language data and an
 * exceeded time limit each leave a message in the result's error. The last test needs no image and
 * checks the enlargement factor chosen for a size alone.
 */
#include "platform/recognition/TesseractTextRecognizer.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Lines of text as a screen shows them: dark on light, at a screen's size.
QImage screenText(const QStringList& lines, const QSize& size, int pixelSize = 22,
                  bool dark = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(dark ? QColor(30, 30, 30) : QColor(Qt::white));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    // drawText takes the baseline, not the top of the line, so the first line starts two font
    // sizes down to leave room above it. At 22 pixels the baselines are 44, 88, 132 and 176; a
    // fifth line would fall below an image 200 high.
    int y = pixelSize * 2;
    for (const QString& line : lines) {
        painter.drawText(20, y, line);
        y += pixelSize * 2;
    }
    return image;
}

TEST(TextRecognizer, ScreenTextIsReadLineByLine)
{
    TesseractTextRecognizer recognizer;
    const struct {
        QStringList lines;
        QSize size;
        int pixelSize;
        bool dark;
    } cases[] = {
        {{"Quarterly report", "Revenue grew by twelve percent"}, {800, 200}, 22, false},
        {{"Small print on a dark panel"}, {420, 60}, 13, true},
    };
    for (const auto& c : cases) {
        const TextRecognition result =
            recognizer.recognizeLines(screenText(c.lines, c.size, c.pixelSize, c.dark));
        EXPECT_TRUE(result.succeeded()) << result.error.toStdString();
        EXPECT_EQ(result.lines, c.lines);
    }
}

TEST(TextRecognizer, ImagesWithoutTextOrTooSmallToHoldIt)
{
    TesseractTextRecognizer recognizer;
    QImage blank(640, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const TextRecognition none = recognizer.recognizeLines(blank);
    // Finding no text is a success with an empty list, which callers can tell from a failure by
    // the error.
    EXPECT_TRUE(none.succeeded()) << none.error.toStdString();
    EXPECT_TRUE(none.lines.isEmpty());

    // One narrow side is enough to be refused: 3 by 300 fails although it is tall.
    for (const QSize& size : {QSize(1, 1), QSize(3, 300)}) {
        QImage tiny(size, QImage::Format_RGB32);
        tiny.fill(Qt::black);
        const TextRecognition result = recognizer.recognizeLines(tiny);
        EXPECT_TRUE(result.error.contains("too small to hold text")) << result.error.toStdString();
        EXPECT_TRUE(result.lines.isEmpty());
    }
    EXPECT_FALSE(recognizer.recognizeLines(QImage()).succeeded());
}

TEST(TextRecognizer, MissingDataOrAnExceededDeadlineIsAnError)
{
    const QImage text = screenText({"Deadline"}, {300, 80});
    TesseractTextRecognizer nowhere(QStringLiteral("/nonexistent/tessdata"));
    EXPECT_TRUE(nowhere.recognizeLines(text).error.contains("tesseract-ocr-eng"));

    TesseractTextRecognizer hurried(QString(), 1);
    const TextRecognition late =
        hurried.recognizeLines(screenText({"A page of text", "that takes a while"}, {1600, 1000}));
    EXPECT_TRUE(late.error.contains("took longer")) << late.error.toStdString();
}

TEST(TextRecognizer, ScreenImagesAreEnlargedWithinABudget)
{
    // The factor falls as the image grows: 1600 by 1000 enlarged three times would be 14.4 million
    // pixels, while 3840 by 2160 at 1.2 is about 11.9 million. An empty size gives 1, not a
    // division by zero.
    const struct {
        QSize size;
        double factor;
    } cases[] = {
        {{800, 200}, 3.0},   {{1600, 1000}, 2.0}, {{1, 1}, 3.0},
        {{3840, 2160}, 1.2}, {{7680, 4320}, 1.0}, {{0, 0}, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TesseractTextRecognizer::scaleFactor(c.size), c.factor, 0.01)
            << c.size.width() << "x" << c.size.height();
        const double scaled = TesseractTextRecognizer::scaleFactor(c.size);
        // An image kept at its own size is exempt, since it is never shrunk to meet the budget.
        if (c.factor > 1.0)
            EXPECT_LE(c.size.width() * scaled * c.size.height() * scaled,
                      TesseractTextRecognizer::kMaxScaledPixels * 1.001);
    }
}

} // namespace
