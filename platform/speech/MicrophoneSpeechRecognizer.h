#pragma once

#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QPointer>

#include <memory>

class QAudioSource;
class QIODevice;
class QThread;
class SpeechDecodingWorker;

// Speech recognition of the default microphone: Qt Multimedia records it at
// 16 kHz, mono, 16 bits, and a PocketSphinx decoder on a thread of its own
// turns the audio into words. The model is loaded at the first start and kept
// for later ones.
class MicrophoneSpeechRecognizer : public SpeechRecognizer {
    Q_OBJECT
public:
    explicit MicrophoneSpeechRecognizer(
        PocketSphinxDecoder::Model model = PocketSphinxDecoder::Model::usEnglish(),
        QObject* parent = nullptr);
    ~MicrophoneSpeechRecognizer() override;

    bool start() override;
    void stop() override;
    bool isListening() const override { return m_listening; }
    QString errorString() const override { return m_error; }

private:
    void readAudio();
    void audioStateChanged();
    void decoded(quint64 session, const QString& text, const QString& error);
    void fail(const QString& message);

    PocketSphinxDecoder::Model m_model;
    QThread* m_thread = nullptr;
    SpeechDecodingWorker* m_worker = nullptr;
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_input;
    quint64 m_session = 0;
    bool m_listening = false;
    QString m_error;
};
