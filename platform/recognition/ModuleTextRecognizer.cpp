#include "platform/recognition/ModuleTextRecognizer.h"

TextRecognition ModuleTextRecognizer::recognizeLines(const QImage& image)
{
    // The engine itself may be used from several threads at once.
    if (TextRecognizer* engine = m_engine.get())
        return engine->recognizeLines(image);
    TextRecognition failed;
    failed.error = QStringLiteral("text recognition is not available: ") + m_engine.problem();
    return failed;
}
