#pragma once

#include <QString>

#include <functional>
#include <optional>

class ClipManagerState;
struct ClipManagerServices;
struct ManagerClip;
struct ManagerClipSet;

// What the detail form of one clip manager window does with the clip being
// edited: it saves the trigger settings (after the duplicate check) and the
// changed text, moves the clip to another position of its set and hands a
// chosen date variable to the window's editor. Every write reaches the store
// by the clip's stored id. GUI thread only; no display needed.
class ClipDetailActions {
public:
    // What a trigger save came to.
    enum class SaveResult { unchanged, saved, duplicate, history, notFound };

    // The duplicate-trigger alert runs one turn later through `alertLater`
    // (the window queues it); unset: shown at once through the services.
    ClipDetailActions(ClipManagerState& state, const ClipManagerServices& services);

    // The trigger settings of the selected clip, then its text when it was
    // changed. Nothing for "History" or when nothing differs from the clip.
    // A trigger another clip uses (ignoring case) writes nothing and
    // queues the alert, after which the field shows the stored trigger.
    SaveResult saveClip();
    // The changed text of the clip it was loaded from.
    bool saveClipText();

    // The "Position: " choice: moves the selected clip from where it stands
    // in its set's list to that position at once and stores its new order
    // date. A text that is no position of the list is refused with one
    // console line; the position it already has moves nothing.
    bool moveClipToPosition(const QString& newValue);
    // Where the clip stands in the set's loaded list (by its stored id, by
    // its creation date for a clip not stored); none when it isn't there.
    static std::optional<int> positionOf(const ManagerClip& clip, const ManagerClipSet& set);

    // The variables menu's choice: the token for the window's editor (none
    // for the menu's title, an unknown title or an image clip).
    std::optional<QString> sendVariable(const QString& title);

    // The duplicate-trigger alert and the return of the stored trigger.
    void showDuplicateTriggerAlert();
    // Replaces the immediate alert (tests; the window queues it).
    std::function<void()> queueDuplicateAlert;

    // The token of a variables-menu title; none for "Variables" and titles
    // not in the menu.
    static std::optional<QString> variableToken(const QString& title);
    // A position text: decimal digits only, with no sign, inside the list;
    // none otherwise.
    static std::optional<int> parsePosition(const QString& text, int count);
    // The first `maximum` characters (grapheme clusters) of the text.
    static QString limitedTo(const QString& text, int maximum);
    static constexpr int kTriggerLength = 10;

private:
    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
};
