#pragma once

#include <QString>
#include <QStringList>

struct ps_decoder_s;

// Continuous speech recognition of 16 kHz mono 16-bit audio with
// PocketSphinx. The audio is cut into utterances where the speaker pauses;
// the words of finished utterances are kept, so text() is everything said
// since the start, the current utterance's best guess last. Not thread-safe:
// one thread feeds and reads it.
class PocketSphinxDecoder {
public:
    // The files of a PocketSphinx model.
    struct Model {
        QString acousticModel; // folder
        QString languageModel; // ".lm.bin" or ".lm"
        QString dictionary;

        // The US English model of the pocketsphinx-en-us package.
        static Model usEnglish();
        // Why the model can't be used (a file or folder is missing); empty
        // when it can.
        QString problem() const;
    };

    static constexpr int kSampleRate = 16000;

    // Loads the model (a few seconds for a large one); see error().
    explicit PocketSphinxDecoder(const Model& model = Model::usEnglish());
    ~PocketSphinxDecoder();

    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    // Empty when the decoder is ready.
    QString error() const { return m_error; }
    bool isReady() const { return m_decoder != nullptr && m_error.isEmpty(); }

    // Feeds audio; true when text() changed. False with error() set when the
    // decoder failed.
    bool process(const qint16* samples, qsizetype count);
    // Ends the current utterance (its words stay in text()); true when text()
    // changed.
    bool finishUtterance();
    // Forgets everything said; the next process() starts anew.
    void reset();

    QString text() const;

private:
    bool startUtterance();
    QString hypothesis() const;

    ps_decoder_s* m_decoder = nullptr;
    QString m_error;
    bool m_inUtterance = false;
    bool m_heardSpeech = false;
    QStringList m_finished;
    QString m_partial;
};
