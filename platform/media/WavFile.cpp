/*
 * Walks the chunks of a RIFF file, takes the format from "fmt " and returns the samples of the
 * first "data" chunk after checking both.
 */
#include "platform/media/WavFile.h"

#include <QtEndian>

namespace {

// The caller must make sure that four bytes are there; nothing is checked here.
quint32 le32(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 le16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

} // namespace

std::optional<WavFile> WavFile::parse(const QByteArray& data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype length = le32(data, at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than are left makes the whole file invalid.
        if (length > data.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            if (length < 16 || le16(data, body) != 1) // PCM only
                return std::nullopt;
            wav.channels = le16(data, body + 2);
            // A rate too large for int turns negative and is refused by the range check below.
            wav.sampleRate = int(le32(data, body + 4));
            wav.bitsPerSample = le16(data, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || wav.channels < 1 || wav.channels > 8 || wav.sampleRate < 1000 ||
                wav.sampleRate > 384000 || (wav.bitsPerSample != 8 && wav.bitsPerSample != 16))
                return std::nullopt;
            // Drops an incomplete last frame: 16-bit stereo has 4-byte frames, so 1003 bytes are
            // cut to 1000.
            const int frame = wav.channels * wav.bitsPerSample / 8;
            wav.samples = data.mid(body, length - length % frame);
            return wav;
        }
        // Chunks are padded to an even length: a body of 5 bytes at 20 puts the next chunk at 26.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}
