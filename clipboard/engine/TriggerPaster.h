#pragma once

#include "clipboard/engine/WaitingWork.h"
#include "store/model/ClipDictionary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Clipboard;

// Replaces a trigger the user typed by its clip: erases the typed trigger
// (only when there is something to paste), writes the clip (all its
// representations for a formatted or image clip, else its text with the date
// placeholders filled in), sends Ctrl+V at once (or, when the write took the
// clipboard from the program with the keyboard, once that program has handled
// its loss: see ClipPaster::afterTargetLetGo), types Shift+Space after it
// when the clip asks for a space, counts the expansion, plays the trigger
// sound and restores the system clip once the target has fetched the clip.
// The space, and any key that waits for the expansion (the key that ended
// the trigger, held back), follow once the target has handled the paste
// keys (see ClipPaster::afterPasteHandled()): typed sooner, they could land
// before the clip. A held-back end key takes the place of the space: the
// clip is followed by one of them, not both. None of them is typed once
// another window has the keyboard: they belong to the one the trigger was
// typed in.
class TriggerPaster : public QObject {
    Q_OBJECT
public:
    // After the Ctrl+V: the space, and the return of the paste hot key.
    static constexpr double kSpaceDelay = 0.2;

    explicit TriggerPaster(Clipboard& clipboard);

    void pasteTrigger(const ClipDictionary& dictionary, const QString& kind, int eraseCount,
                      bool triggerFormat, bool triggerSpace);
    void typeShiftSpace();
    // Runs the work once the expansion under way has typed its last key; at
    // once when none is under way.
    void afterExpansion(std::function<void()> work);
    // The key that ended the trigger, held back: the work types it after the
    // clip of the expansion under way, in place of the clip's space; at once
    // when none is under way.
    void typeEndKeyAfterExpansion(std::function<void()> typeKey);

private:
    struct Expansion {
        bool endKeyFollows = false;
    };

    // Whether the window the expansion is for still has the keyboard (one
    // console line when not).
    bool stillTypingInto(quint32 window);
    void countExpansion(bool image, qsizetype characters);
    void playTriggerSound();

    Clipboard& m_clipboard;
    // Expansions whose last key has not been typed yet, and the work that
    // waits for them.
    WaitingWork m_expansions;
    // The expansion the last call started, while it has not typed its space.
    std::weak_ptr<Expansion> m_latest;
};
