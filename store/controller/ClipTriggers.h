#pragma once

#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The clips' typed triggers: whether a text is one, pasting the clip it
// names, and whether a trigger is free for a clip. GUI thread only (see
// ClipStore).
class ClipTriggers {
public:
    virtual ~ClipTriggers() = default;

    // The clipboard engine's trigger paste: data dictionary, category,
    // number of characters to erase, paste formatted, add a space.
    using TriggerPaster =
        std::function<void(const ClipDictionary&, const QString&, int, bool, bool)>;
    virtual void setTriggerPaster(TriggerPaster paster) = 0;

    virtual bool pasteTriggerClip(const QString& typedText, int eraseCount) = 0;
    // Whether a switched-on trigger is exactly this text (case aside).
    virtual bool isSwitchedOnTrigger(const QString& typedText) = 0;
    // The characters (lower case) that come after this text in the
    // switched-on triggers that begin with it; for an empty text, the first
    // character of every switched-on trigger.
    virtual QStringList nextTriggerCharacters(const QString& typedText) = 0;
    virtual bool isTriggerAvailable(const QString& trigger, qint64 ownClipId = 0) = 0;
    virtual bool isTriggerAvailable(const QDateTime& ownCreatedDate, const QString& trigger) = 0;
};
