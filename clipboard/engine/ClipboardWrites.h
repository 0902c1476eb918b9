#pragma once

#include "store/model/ClipDictionary.h"

#include <QString>

#include <optional>

class SystemClipboard;
class ClipboardContent;

// The ways the engine puts something on the clipboard. Each replaces what
// the clipboard held and returns the clipboard's change count after the
// write.

// Every representation of the clip, none converted or left out.
qint64 writeFullClip(SystemClipboard& systemClipboard, const ClipDictionary& dictionary);
// Only the clip's text (see clipPlainText()); nothing is written and none is
// returned when the clip has no text.
std::optional<qint64> writePlainTextOfClip(SystemClipboard& systemClipboard,
                                           const ClipDictionary& dictionary);
// One text, as plain text.
qint64 writeText(SystemClipboard& systemClipboard, const QString& text);

// The content that writeFullClip() puts on the clipboard: the plain text
// first, then rich text, HTML, images and the rest, so that a program that
// takes the first format it knows gets the most faithful one.
ClipboardContent contentOfClip(const ClipDictionary& dictionary);
