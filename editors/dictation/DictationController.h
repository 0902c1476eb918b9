#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Alert;
class GuiUpdateRequests;
class SpeechRecognizer;
class SpeechToText;
class Settings;

// What dictation works with.
struct DictationServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    SpeechRecognizer& recognizer;
    // Asks the shell to end the dictation it started (its button, its timer,
    // its stop request); called when recognition gave up.
    std::function<void()> endDictation;
};

// The shell's dictation hooks: starts and stops one SpeechToText per
// recording, shows the notice, and hands the text said so far to whoever
// shows it. A dictation that can't start or that breaks off for good says
// why in an alert and leaves nothing running.
class DictationController : public QObject {
    Q_OBJECT
public:
    explicit DictationController(DictationServices services, QObject* parent = nullptr);
    ~DictationController() override;

    // Starts (true) or stops (false) a recording; false when it could not
    // start (the user has been told why).
    bool setDictation(bool start);
    // The notice before dictation; returns when the user has pressed OK.
    void showDictationNotice();
    // The text said since the recording started; empty when none runs.
    QString dictationText() const;

    // The recording under way; null when none is.
    SpeechToText* stt() const { return m_stt.get(); }

private:
    void gaveUp(const QString& message);

    DictationServices m_services;
    std::unique_ptr<SpeechToText> m_stt;
};
