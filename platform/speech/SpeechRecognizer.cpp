/*
 * Defines the abstract recognizer's virtual destructor, which has nothing to release.
 */
#include "platform/speech/SpeechRecognizer.h"

SpeechRecognizer::~SpeechRecognizer() = default;
