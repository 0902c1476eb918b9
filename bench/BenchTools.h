#pragma once

#include <QByteArray>

#include <random>

// A square PNG of `side` pixels of noise: it does not compress, so its size
// is about 4 × side² bytes.
QByteArray noisePng(std::mt19937_64& random, int side);

// Runs the event loop for `ms` milliseconds.
void spinEvents(int ms);
