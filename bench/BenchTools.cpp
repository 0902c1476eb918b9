/*
 * Makes picture and text input for the benchmarks, and keeps the event loop turning for a set
 * time.
 */
#include "BenchTools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

QByteArray noisePng(std::mt19937_64& random, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // A pixel is one 32-bit word, so the low half of a 64-bit draw fills it, alpha included.
        for (int x = 0; x < side; ++x)
            line[x] = quint32(random());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray largeRtf(qsizetype bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}"
                     "{\\f1\\froman Times;}{\\f2\\fcharset204 Cyr;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green90\\blue160;}\n";
    // The size is checked before each paragraph, so the text can overshoot `bytes` by up to a
    // paragraph and the closing brace. Even paragraphs use font f0, odd ones f1.
    for (int paragraph = 0; rtf.size() < bytes; ++paragraph)
        rtf += "\\pard\\ql\\f" + QByteArray::number(paragraph % 2) + "\\fs24 Paragraph " +
               QByteArray::number(paragraph) +
               ": the quick brown fox {\\b jumps} over the {\\i lazy\\i0} dog, {\\cf1 red} and "
               "{\\cf2 blue} words with a caf\\'e9, a \\u8364\\'80 sign, {\\f2 \\'cf\\'f0\\'e8} "
               "and plain text\\tab after a tab.\\par\n";
    return rtf + '}';
}

void spinEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // processEvents() returns early when nothing is pending, so the loop polls until the time is
    // up; a slow handler can make it run longer than `ms`.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
