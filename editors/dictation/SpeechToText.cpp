/*
 * Keeps one growing text across several runs of the speech recogniser. recognized() joins the
 * newest run's text to what earlier runs left, and recognitionFailed() saves the text so far and
 * sets a timer for the next run. m_started stays true during that pause, so a stop can still
 * cancel it.
 */
#include "editors/dictation/SpeechToText.h"

#include "app/windows/GuiUpdateRequests.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QDebug>
#include <QTimer>

SpeechToText::SpeechToText(SpeechRecognizer& recognizer, GuiUpdateRequests& guiUpdates,
                           QObject* parent)
    : QObject(parent), m_recognizer(recognizer), m_guiUpdates(guiUpdates),
      m_restartTimer(new QTimer(this))
{
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, &SpeechToText::restart);
    connect(&m_recognizer, &SpeechRecognizer::textChanged, this, &SpeechToText::recognized);
    connect(&m_recognizer, &SpeechRecognizer::failed, this, &SpeechToText::recognitionFailed);
}

SpeechToText::~SpeechToText()
{
    stopRecording();
}

QString SpeechToText::errorString() const
{
    return m_recognizer.errorString();
}

bool SpeechToText::startRecording()
{
    if (m_started)
        return true;
    if (!m_recognizer.start())
        return false;
    // Set only after the recogniser has started, so a failure reported during the start plans no
    // restart; the caller gets false instead.
    m_started = true;
    m_failures = 0;
    return true;
}

void SpeechToText::stopRecording()
{
    // Stopped first, or a pending restart could fire later. m_started is cleared before the
    // recogniser stops, so signals it sends while stopping are ignored.
    m_restartTimer->stop();
    if (!m_started)
        return;
    m_started = false;
    m_recognizer.stop();
}

void SpeechToText::recognized(const QString& text)
{
    if (!m_started)
        return;
    // Any text heard ends the run of failures, so the pauses begin again at the shortest.
    m_failures = 0;
    // The text replaces the current run's part and is not added to it: with "one two" kept,
    // "three" and then "three four" give "one two three four".
    QString whole = m_keptText;
    if (!whole.isEmpty() && !text.isEmpty())
        whole += QLatin1Char(' ');
    whole += text;
    if (whole == m_resultString)
        return;
    m_resultString = whole;
    Q_EMIT m_guiUpdates.dictationHeard(m_resultString);
}

void SpeechToText::recognitionFailed(const QString& message)
{
    qWarning().noquote() << QStringLiteral("There was an error %1").arg(message);
    // A failure after the recording was stopped ends nothing more.
    if (!m_started)
        return;
    ++m_failures;
    if (m_failures > kMaxRestarts) {
        stopRecording();
        Q_EMIT gaveUp(message);
        return;
    }
    qWarning("Re-starting recognition...");
    m_keptText = m_resultString;
    // Failures 1, 2 and 3 wait 500, 1000 and 2000 ms; the fourth in a row gives up above.
    m_restartTimer->start(kFirstRestartDelayMs << (m_failures - 1));
}

void SpeechToText::restart()
{
    if (!m_started)
        return;
    // A start that fails counts as one more failure, so the pauses keep growing until the limit.
    if (!m_recognizer.start())
        recognitionFailed(m_recognizer.errorString());
}
