// The speech module's entry point (see BackendModule).

#include "platform/speech/MicrophoneSpeechRecognizer.h"

extern "C" __attribute__((visibility("default"))) SpeechRecognizer*
tessarine_make_speech_recognizer()
{
    return new MicrophoneSpeechRecognizer();
}
