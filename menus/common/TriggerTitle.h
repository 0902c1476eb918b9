#pragma once

#include <QString>

#include <optional>

// A row title led by the clip's trigger title and trigger, which show in blue
// and red before the row's text.
struct TriggerTitle {
    QString text;
    // UTF-16 ranges of text in blue and in red (length 0: none).
    int blueLength = 0;
    int redStart = 0;
    int redLength = 0;
};

// The two trigger texts cut to fit together in 50 characters: a trigger
// title of 51 characters or more keeps its first 50 and the trigger stays
// whole; otherwise a trigger that would make the pair longer than 50 keeps
// only the characters that fit after the title.
void fitTriggerTexts(QString& triggerTitle, QString& trigger);

// The title "<trigger title> <trigger> <text>" for the parts that are shown
// (a part shows when its setting is on and it is not empty, after the cut
// above); none when neither part shows. The trigger title is blue while its
// setting is on, the trigger red while its setting is on.
std::optional<TriggerTitle> triggerTitle(QString triggerTitle, QString trigger, bool showTitle,
                                         bool showTrigger, const QString& text);
