#pragma once

#include "platform/speech/SpeechRecognizer.h"

// A recogniser the test speaks through: it says what was "heard" with hear()
// and breaks off with breakOff(). start() fails while `startProblem` is set.
class FakeSpeechRecognizer : public SpeechRecognizer {
    Q_OBJECT
public:
    using SpeechRecognizer::SpeechRecognizer;

    bool start() override;
    void stop() override { m_listening = false; }
    bool isListening() const override { return m_listening; }
    QString errorString() const override { return m_error; }

    // The whole text heard since start() (sent only while listening).
    void hear(const QString& text);
    // Listening breaks off with this message.
    void breakOff(const QString& message);

    QString startProblem;
    int starts = 0;

private:
    bool m_listening = false;
    QString m_error;
};
