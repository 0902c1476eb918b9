/*
 * Records the microphone and has the sound decoded on a second thread. readAudio() queues each
 * piece for the worker, whose text or error is queued back to decoded() and emitted from there. A
 * session number travels with every piece and result, and stop() advances it, so late results no
 * longer match. The audio source lasts for one session, while the thread and the worker with its
 * decoder stay until destruction.
 */
#include "platform/speech/MicrophoneSpeechRecognizer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

// Lives on the decoding thread and owns the decoder there.
class SpeechDecodingWorker : public QObject {
public:
    explicit SpeechDecodingWorker(PocketSphinxDecoder::Model model) : m_model(std::move(model)) {}

    // Decodes one piece of the audio of a listening session; `report` gets
    // the text when it changed, or the decoder's error.
    template <typename Report> void decode(quint64 session, const QByteArray& audio, Report report)
    {
        // Built with the first piece of audio rather than in the constructor, so that loading the
        // model blocks the decoding thread and not the caller of start().
        if (!m_decoder)
            m_decoder = std::make_unique<PocketSphinxDecoder>(m_model);
        if (!m_decoder->isReady()) {
            // A decoder that can't be used is reported once per session, not for every piece of
            // audio. Session numbers start at 1, so the initial 0 matches none.
            if (session != m_failedSession) {
                m_failedSession = session;
                report(QString(), m_decoder->error());
            }
            return;
        }
        // The decoder is shared by all sessions; without the reset the text would begin with the
        // words of the previous one.
        if (session != m_session) {
            m_session = session;
            m_decoder->reset();
        }
        const auto* samples = reinterpret_cast<const qint16*>(audio.constData());
        // The count is in samples: 3200 bytes are 1600. False can mean unchanged text or a
        // failure, and isReady() tells the two apart.
        if (m_decoder->process(samples, audio.size() / qsizetype(sizeof(qint16))))
            report(m_decoder->text(), QString());
        else if (!m_decoder->isReady())
            report(QString(), m_decoder->error());
    }

private:
    PocketSphinxDecoder::Model m_model;
    std::unique_ptr<PocketSphinxDecoder> m_decoder;
    quint64 m_session = 0;
    quint64 m_failedSession = 0;
};

MicrophoneSpeechRecognizer::MicrophoneSpeechRecognizer(PocketSphinxDecoder::Model model,
                                                       QObject* parent)
    : SpeechRecognizer(parent), m_model(std::move(model))
{}

MicrophoneSpeechRecognizer::~MicrophoneSpeechRecognizer()
{
    stop();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        // Deleted only after wait(), when no decode() can be running on it any more. It has no
        // parent that would do it.
        delete m_worker;
    }
}

bool MicrophoneSpeechRecognizer::start()
{
    if (m_listening)
        return true;
    m_error.clear();
    // Checked before the microphone is opened, so a missing model is reported by start() itself
    // and not after the first audio.
    const QString modelProblem = m_model.problem();
    if (!modelProblem.isEmpty()) {
        m_error = QStringLiteral("Dictation needs the US English speech model "
                                 "(Debian package pocketsphinx-en-us): %1.")
                      .arg(modelProblem);
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        m_error = QStringLiteral("No microphone was found. Connect one and try again.");
        return false;
    }
    // This must be the format the decoder takes: decode() reads the bytes as qint16 without
    // converting them.
    QAudioFormat format;
    format.setSampleRate(PocketSphinxDecoder::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        m_error = QStringLiteral("The microphone \"%1\" can't record 16 kHz mono sound.")
                      .arg(device.description());
        return false;
    }

    if (!m_thread) {
        m_thread = new QThread(this);
        m_thread->setObjectName(QStringLiteral("SpeechDecoding"));
        // Made without a parent, because Qt refuses to move an object that has one to another
        // thread.
        m_worker = new SpeechDecodingWorker(m_model);
        m_worker->moveToThread(m_thread);
        m_thread->start();
    }

    m_source = std::make_unique<QAudioSource>(device, format);
    // About a tenth of a second per read.
    m_source->setBufferSize(PocketSphinxDecoder::kSampleRate / 5 * int(sizeof(qint16)));
    QIODevice* input = m_source->start();
    if (!input || m_source->error() != QAudio::NoError) {
        m_error =
            QStringLiteral("The microphone \"%1\" can't be opened.").arg(device.description());
        m_source.reset();
        return false;
    }
    m_input = input;
    // The first start() gives 1, its stop() makes it 2 and the next start() 3, so a late result of
    // session 1 is never taken for a newer one.
    ++m_session;
    m_listening = true;
    connect(input, &QIODevice::readyRead, this, &MicrophoneSpeechRecognizer::readAudio);
    connect(m_source.get(), &QAudioSource::stateChanged, this,
            &MicrophoneSpeechRecognizer::audioStateChanged);
    return true;
}

void MicrophoneSpeechRecognizer::stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    // Results of this session still on their way are dropped.
    ++m_session;
    if (m_source) {
        // Disconnected before stopping, so that the state change caused by stop() isn't handled as
        // an event of the microphone.
        m_source->disconnect(this);
        if (m_input)
            m_input->disconnect(this);
        m_source->stop();
        m_source.reset();
    }
}

void MicrophoneSpeechRecognizer::readAudio()
{
    if (!m_listening || !m_input)
        return;
    QByteArray audio = m_input->readAll();
    // Whole samples only; the odd byte is a read that split one.
    if (audio.size() % 2 != 0)
        audio.chop(1);
    if (audio.isEmpty())
        return;
    const quint64 session = m_session;
    QPointer<MicrophoneSpeechRecognizer> self(this);
    SpeechDecodingWorker* worker = m_worker;
    // The worker lives on another thread, so the call is queued there and pieces are decoded in
    // the order they were read. The lambda holds its own copies and touches no member of this
    // object.
    QMetaObject::invokeMethod(worker, [worker, self, session, audio] {
        worker->decode(session, audio, [self, session](const QString& text, const QString& error) {
            // Queued back to the recognizer's thread, so that its state is used and its signals
            // are emitted there only.
            QMetaObject::invokeMethod(
                self.data(),
                [self, session, text, error] {
                    if (self)
                        self->decoded(session, text, error);
                },
                Qt::QueuedConnection);
        });
    });
}

void MicrophoneSpeechRecognizer::audioStateChanged()
{
    if (!m_listening || !m_source)
        return;
    // Stopping without an error is no failure, and other states, such as idle, need no action.
    if (m_source->state() == QAudio::StoppedState && m_source->error() != QAudio::NoError)
        fail(QStringLiteral("The microphone stopped working."));
}

void MicrophoneSpeechRecognizer::decoded(quint64 session, const QString& text, const QString& error)
{
    if (!m_listening || session != m_session)
        return;
    if (!error.isEmpty()) {
        fail(QStringLiteral("Speech recognition failed: %1.").arg(error));
        return;
    }
    Q_EMIT textChanged(text);
}

void MicrophoneSpeechRecognizer::fail(const QString& message)
{
    // Stopped first and the message set before the signal, so a slot of failed() sees
    // isListening() false and errorString() filled in, and may call start() again.
    stop();
    m_error = message;
    Q_EMIT failed(message);
}
