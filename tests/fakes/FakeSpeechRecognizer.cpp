/*
 * Plays a recogniser by hand: each start() is counted, even a refused one, and a refusal leaves
 * the listening state as it was.
 */
#include "tests/fakes/FakeSpeechRecognizer.h"

bool FakeSpeechRecognizer::start()
{
    ++starts;
    if (!startProblem.isEmpty()) {
        m_error = startProblem;
        return false;
    }
    m_error.clear();
    m_listening = true;
    return true;
}

void FakeSpeechRecognizer::hear(const QString& text)
{
    if (m_listening)
        Q_EMIT textChanged(text);
}

void FakeSpeechRecognizer::breakOff(const QString& message)
{
    m_listening = false;
    m_error = message;
    Q_EMIT failed(message);
}
