/*
 * Passes dictation calls on to a recognizer that a module supplies. Only start() asks for it; the
 * other methods look at m_connected, so they never cause the module to load.
 */
#include "platform/speech/ModuleSpeechRecognizer.h"

ModuleSpeechRecognizer::~ModuleSpeechRecognizer()
{
    // The engine's signals must not reach this object while it is being destroyed.
    if (m_connected)
        m_connected->disconnect(this);
}

SpeechRecognizer* ModuleSpeechRecognizer::engine()
{
    SpeechRecognizer* engine = m_engine.get();
    // Connected once only; a second connection would pass on every text twice.
    if (engine && !m_connected) {
        m_connected = engine;
        connect(engine, &SpeechRecognizer::textChanged, this, &SpeechRecognizer::textChanged);
        connect(engine, &SpeechRecognizer::failed, this, &SpeechRecognizer::failed);
    }
    return engine;
}

bool ModuleSpeechRecognizer::start()
{
    if (SpeechRecognizer* recognizer = engine())
        return recognizer->start();
    m_error = QStringLiteral("Dictation is not available: %1.").arg(m_engine.problem());
    return false;
}

void ModuleSpeechRecognizer::stop()
{
    // Nothing listens before the module is loaded.
    if (m_connected)
        m_connected->stop();
}

bool ModuleSpeechRecognizer::isListening() const
{
    return m_connected && m_connected->isListening();
}

QString ModuleSpeechRecognizer::errorString() const
{
    return m_connected ? m_connected->errorString() : m_error;
}
