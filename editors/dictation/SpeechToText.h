#pragma once

#include <QObject>
#include <QString>

class GuiUpdateRequests;
class QTimer;
class SpeechRecognizer;

// One dictation: listens through the speech recogniser and keeps the text
// said since startRecording() in resultString(). Every change of that text is
// announced by dictationHeard(); an unchanged text is
// not announced again. When recognition breaks off, it starts again after a
// growing pause (half a second, then one, then two); after kMaxRestarts
// failures in a row it stops and sends gaveUp(). Whatever was said before a
// restart stays in the text.
class SpeechToText : public QObject {
    Q_OBJECT
public:
    SpeechToText(SpeechRecognizer& recognizer, GuiUpdateRequests& guiUpdates,
                 QObject* parent = nullptr);
    ~SpeechToText() override;

    // Starts listening. False when the recogniser can't (errorString() says
    // why); nothing is running then.
    bool startRecording();
    void stopRecording();

    QString resultString() const { return m_resultString; }
    bool started() const { return m_started; }
    QString errorString() const;

    static constexpr int kMaxRestarts = 3;
    static constexpr int kFirstRestartDelayMs = 500;

Q_SIGNALS:
    // Recognition kept failing and has stopped; `message` says why.
    void gaveUp(const QString& message);

private:
    void recognized(const QString& text);
    void recognitionFailed(const QString& message);
    void restart();

    SpeechRecognizer& m_recognizer;
    GuiUpdateRequests& m_guiUpdates;
    QTimer* m_restartTimer = nullptr;
    QString m_resultString;
    // The text said before the latest restart.
    QString m_keptText;
    int m_failures = 0;
    bool m_started = false;
};
