#pragma once

#include <QString>
#include <QStringList>

class QImage;

// What a text recognition gave: the lines of text found in the image, top to
// bottom, or why it could not run.
struct TextRecognition {
    QStringList lines;
    // Empty when the recognition ran (with or without text found).
    QString error;

    bool succeeded() const { return error.isEmpty(); }
};

// Reads the text in an image of the screen. recognizeLines() blocks for as
// long as the recognition takes: call it on a worker thread. It may be called
// from several threads at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual TextRecognition recognizeLines(const QImage& image) = 0;
};
