#pragma once

#include <QByteArray>

#include <optional>

// The samples of an uncompressed PCM WAV file (the format of our sounds).
struct WavFile {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    QByteArray samples;

    // Nothing when the data is no PCM WAV file of 8 or 16 bits.
    static std::optional<WavFile> parse(const QByteArray& data);
};
