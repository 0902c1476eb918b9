#pragma once

#include <QObject>
#include <QString>

// Listens to the microphone and writes down what is said. Between start()
// and stop() it reports the whole text heard since start() each time it
// changes. Signals arrive on the GUI thread.
class SpeechRecognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeechRecognizer() override;

    // Starts listening. False, with errorString() saying why in words for the
    // user, when it can't (no microphone, no speech model); nothing is left
    // running then.
    virtual bool start() = 0;
    // Stops listening; no signal of this listening comes afterwards.
    virtual void stop() = 0;
    virtual bool isListening() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    // Everything said since start(), the words still being spoken last.
    void textChanged(const QString& text);
    // Listening broke off (the microphone went away, the recogniser failed);
    // the recogniser has stopped.
    void failed(const QString& message);
};
