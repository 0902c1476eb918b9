#pragma once

#include "platform/media/Sound.h"

#include <QList>
#include <QPair>

// Records what would have been played: (name, volume), oldest first. Names
// without a sound ("None", unknown ones) are recorded too, as callers pass
// them.
class FakeSound : public Sound {
public:
    void play(const QString& name, float volume = 1.0f) override;

    QList<QPair<QString, float>> played;
    // The names only.
    QStringList names() const;
};
