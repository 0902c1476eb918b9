#pragma once

#include "platform/modules/ModuleObject.h"
#include "platform/speech/SpeechRecognizer.h"

// The program's dictation: the speech module (PocketSphinx, with the
// microphone through Qt Multimedia), loaded at the first start(). Its
// signals are passed on as this object's. Without the module, start()
// fails and errorString() says why.
class ModuleSpeechRecognizer : public SpeechRecognizer {
    Q_OBJECT
public:
    explicit ModuleSpeechRecognizer(QObject* parent = nullptr) : SpeechRecognizer(parent) {}
    ~ModuleSpeechRecognizer() override;

    bool start() override;
    void stop() override;
    bool isListening() const override;
    QString errorString() const override;

private:
    // The module's recognizer, its signals passed on; null without it.
    SpeechRecognizer* engine();

    ModuleObject<SpeechRecognizer> m_engine{"speech", "tessarine_make_speech_recognizer"};
    SpeechRecognizer* m_connected = nullptr;
    QString m_error;
};
