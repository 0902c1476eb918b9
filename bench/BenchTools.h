#pragma once

#include <QByteArray>

#include <random>

// A square PNG of `side` pixels of noise: it does not compress, so its size
// is about 4 × side² bytes.
QByteArray noisePng(std::mt19937_64& random, int side);

// About `bytes` of RTF as an editor meets it: paragraphs of
// words in two fonts, some bold, italic or coloured, with escapes of every
// kind (a Latin-1 byte, a Unicode character with its fallback, words of a
// Cyrillic font, a tab).
QByteArray largeRtf(qsizetype bytes);

// Runs the event loop for `ms` milliseconds.
void spinEvents(int ms);
