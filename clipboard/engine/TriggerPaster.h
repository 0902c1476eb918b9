#pragma once

#include "store/model/ClipDictionary.h"

#include <QObject>
#include <QString>

class Clipboard;

// Replaces a trigger the user typed by its clip: erases the typed trigger
// (only when there is something to paste), writes the clip (all its
// representations for a formatted or image clip, else its text with the date
// placeholders filled in), sends Ctrl+V at once, types Shift+Space after it
// when the clip asks for a space, counts the expansion, plays the trigger
// sound and restores the system clip once the target has fetched the clip.
class TriggerPaster : public QObject {
    Q_OBJECT
public:
    // After the Ctrl+V: the space, and the return of the paste hot key.
    static constexpr double kSpaceDelay = 0.2;

    explicit TriggerPaster(Clipboard& clipboard);

    void pasteTrigger(const ClipDictionary& dictionary, const QString& kind, int eraseCount,
                      bool triggerFormat, bool triggerSpace);
    void typeShiftSpace();

private:
    void countExpansion(bool image, qsizetype characters);
    void playTriggerSound();

    Clipboard& m_clipboard;
};
