#pragma once

#include "platform/modules/ModuleObject.h"
#include "platform/recognition/TextRecognizer.h"

// The program's text recognition: Tesseract, in the recognition module,
// which is loaded when the first image is read (Tesseract and its libraries
// are large, and most sessions read no image). Without the module every
// recognition fails with its reason.
class ModuleTextRecognizer : public TextRecognizer {
public:
    TextRecognition recognizeLines(const QImage& image) override;

private:
    ModuleObject<TextRecognizer> m_engine{"recognition", "tessarine_make_text_recognizer"};
};
