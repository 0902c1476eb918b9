/*
 * Owns at most one recording and ties it to the user's alerts. setDictation() keeps a SpeechToText
 * only once it has really started, and stopping destroys it along with its text. When recognition
 * fails for good, gaveUp() ends everything from the event loop.
 */
#include "editors/dictation/DictationController.h"

#include "editors/dictation/SpeakTextAlert.h"
#include "editors/dictation/SpeechToText.h"
#include "foundation/utilities/AlertHelpers.h"

#include <QPointer>

DictationController::DictationController(DictationServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{}

DictationController::~DictationController() = default;

bool DictationController::setDictation(bool start)
{
    if (!start) {
        m_stt.reset();
        return true;
    }
    // Starting twice keeps the running recording and the text it has gathered.
    if (m_stt)
        return true;
    auto stt = std::make_unique<SpeechToText>(m_services.recognizer, m_services.guiUpdates);
    if (!stt->startRecording()) {
        // The reason is read while the failed recording still exists; it is destroyed on return,
        // and m_stt stays null.
        const QString why = stt->errorString();
        qWarning().noquote() << QStringLiteral("Dictation can't start: %1").arg(why);
        showAlert(m_services.alert, QStringLiteral("Dictation"), why);
        return false;
    }
    connect(stt.get(), &SpeechToText::gaveUp, this, &DictationController::gaveUp);
    m_stt = std::move(stt);
    return true;
}

void DictationController::gaveUp(const QString& message)
{
    // The shell ends its side first (its stop comes back here and drops the
    // recording), then the user reads why.
    QPointer<DictationController> self(this);
    // The signal comes from inside the very SpeechToText that is to be destroyed, so the work is
    // queued until that object's code has returned. The message is captured by value for the same
    // reason.
    QMetaObject::invokeMethod(
        this,
        [self, message] {
            if (!self)
                return;
            if (self->m_services.endDictation)
                self->m_services.endDictation();
            // Covers the case where endDictation is not set; after a stop has already dropped the
            // recording this does nothing.
            self->m_stt.reset();
            showAlert(self->m_services.alert, QStringLiteral("Dictation"),
                      QStringLiteral("%1\nDictation has stopped.").arg(message));
        },
        Qt::QueuedConnection);
}

void DictationController::showDictationNotice()
{
    SpeakTextAlert notice(m_services.settings);
    notice.showWindow();
}

QString DictationController::dictationText() const
{
    return m_stt ? m_stt->resultString() : QString();
}
