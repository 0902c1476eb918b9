// The recognition module's entry point (see BackendModule).

#include "platform/recognition/TesseractTextRecognizer.h"

extern "C" __attribute__((visibility("default"))) TextRecognizer* tessarine_make_text_recognizer()
{
    return new TesseractTextRecognizer();
}
