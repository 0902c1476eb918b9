/*
 * Turns a stream of samples into text, one utterance at a time. process() opens an utterance when
 * none is open, feeds it and keeps the current guess in m_partial; a pause after speech moves the
 * final words to m_finished. text() joins the two. Once m_error is set nothing clears it, so the
 * decoder then stays unready.
 */
#include "platform/speech/PocketSphinxDecoder.h"

#include <QFileInfo>

#include <pocketsphinx.h>

#ifndef TESSARINE_POCKETSPHINX_MODELDIR
// Used only when the build doesn't define the folder.
#define TESSARINE_POCKETSPHINX_MODELDIR "/usr/share/pocketsphinx/model"
#endif

PocketSphinxDecoder::Model PocketSphinxDecoder::Model::usEnglish()
{
    const QString folder = QStringLiteral(TESSARINE_POCKETSPHINX_MODELDIR "/en-us");
    return {folder + QStringLiteral("/en-us"), folder + QStringLiteral("/en-us.lm.bin"),
            folder + QStringLiteral("/cmudict-en-us.dict")};
}

QString PocketSphinxDecoder::Model::problem() const
{
    if (!QFileInfo(acousticModel).isDir())
        return QStringLiteral("the speech model folder %1 is missing").arg(acousticModel);
    for (const QString& file : {languageModel, dictionary})
        if (!QFileInfo(file).isFile())
            return QStringLiteral("the speech model file %1 is missing").arg(file);
    return {};
}

PocketSphinxDecoder::PocketSphinxDecoder(const Model& model)
{
    m_error = model.problem();
    if (!m_error.isEmpty())
        return;
    const QByteArray hmm = QFile::encodeName(model.acousticModel);
    const QByteArray lm = QFile::encodeName(model.languageModel);
    const QByteArray dict = QFile::encodeName(model.dictionary);
    // The rate given here has to agree with kSampleRate. The library's log is discarded, and the
    // last null ends the argument list.
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                                   lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null",
                                   "-samprate", "16000", nullptr);
    if (!config) {
        m_error = QStringLiteral("the speech recogniser can't be configured");
        return;
    }
    m_decoder = ps_init(config);
    // The decoder holds its own reference to the configuration, so this one is released whether or
    // not ps_init() succeeded.
    cmd_ln_free_r(config);
    if (!m_decoder)
        m_error = QStringLiteral("the speech model can't be loaded");
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_decoder) {
        if (m_inUtterance)
            ps_end_utt(m_decoder);
        ps_free(m_decoder);
    }
}

bool PocketSphinxDecoder::startUtterance()
{
    if (ps_start_utt(m_decoder) < 0) {
        m_error = QStringLiteral("the speech recogniser can't start listening");
        return false;
    }
    m_inUtterance = true;
    m_heardSpeech = false;
    m_partial.clear();
    return true;
}

QString PocketSphinxDecoder::hypothesis() const
{
    // Null when nothing has been recognised yet. The string belongs to the decoder, so it is
    // copied.
    const char* hyp = ps_get_hyp(m_decoder, nullptr);
    return hyp ? QString::fromUtf8(hyp).simplified() : QString();
}

bool PocketSphinxDecoder::process(const qint16* samples, qsizetype count)
{
    if (!isReady())
        return false;
    if (!m_inUtterance && !startUtterance())
        return false;
    const QString before = text();
    if (ps_process_raw(m_decoder, samples, size_t(count), FALSE, FALSE) < 0) {
        m_error = QStringLiteral("the speech recogniser failed on the audio");
        return false;
    }
    // Silence before the first word leaves the utterance open: only a pause after m_heardSpeech
    // was set ends it.
    const bool inSpeech = ps_get_in_speech(m_decoder) != 0;
    if (inSpeech) {
        m_heardSpeech = true;
        m_partial = hypothesis();
    } else if (m_heardSpeech) {
        // A pause after speech ends the utterance.
        finishUtterance();
    }
    // With "hello" finished, a guess going from "word" to "world" is a change. Ending the
    // utterance with the same "world" is none, as the joined text stays "hello world".
    return text() != before;
}

bool PocketSphinxDecoder::finishUtterance()
{
    if (!isReady() || !m_inUtterance)
        return false;
    const QString before = text();
    ps_end_utt(m_decoder);
    m_inUtterance = false;
    // Read after ps_end_utt(), which completes the search, so the final words may differ from the
    // last guess.
    const QString words = hypothesis();
    if (!words.isEmpty())
        m_finished << words;
    m_partial.clear();
    m_heardSpeech = false;
    return text() != before;
}

void PocketSphinxDecoder::reset()
{
    // The open utterance is ended without reading its words, which drops them. The loaded model
    // and any error stay.
    if (m_decoder && m_inUtterance)
        ps_end_utt(m_decoder);
    m_inUtterance = false;
    m_heardSpeech = false;
    m_finished.clear();
    m_partial.clear();
}

QString PocketSphinxDecoder::text() const
{
    QStringList words = m_finished;
    if (!m_partial.isEmpty())
        words << m_partial;
    return words.join(QLatin1Char(' '));
}
