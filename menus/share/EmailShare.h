#pragma once

#include <QImage>
#include <QString>

class TemporaryFiles;

// Hands a clip to the desktop's mail program (xdg-email) as a new message: a
// text as the message body (a text too long for a body as an attached file),
// a picture as an attached PNG. The mail program asks for the recipients.
// False, after one console line, when nothing could be handed over.
bool shareByEmail(const QString& text, const QImage& image, TemporaryFiles& files);

// Longer texts travel as an attached file.
inline constexpr qsizetype kMaxEmailBodyBytes = 8000;
