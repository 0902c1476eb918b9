#pragma once

#include <QString>

#include <functional>

// The letter-case transforms of a clip's text. Pure functions; the frame that
// writes their result to the pasteboard is TransformFrame.

QString upperCasedText(const QString& text);
QString lowerCasedText(const QString& text);
// Every whitespace-delimited word with its first character title-cased and
// the rest lower-cased ("hello wORLD" gives "Hello World").
QString wordCasedText(const QString& text);
// Each sentence starts with a capital, the rest is lower-cased.
QString sentenceCasedText(const QString& text);
// A space before every ASCII capital that is not the first unit, then the
// first character and every character after a space (U+0020) upper-cased.
QString titleCasedText(const QString& text);
// Each character upper- or lower-cased at random; coinFlip() answers true for
// upper case and defaults to an even-odds system random source.
QString nutCasedText(const QString& text, const std::function<bool()>& coinFlip = {});
