#pragma once

#include "clipboard/transforms/TransformHost.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QList>

// The clipboard engine as the transforms see it: the gates answer what the
// test sets, and every change-count adoption, sound and restore is counted.
class FakeTransformHost : public TransformHost {
public:
    bool passesAccessibilityGate(bool quiet) override
    {
        if (!trusted)
            quiet ? ++quietRefusals : ++hostPathsTaken;
        return trusted;
    }
    bool isFrontmostAppExcluded() override { return excluded; }
    SystemClipboard& systemClipboard() override { return board; }
    void adoptChangeCount() override { adoptedChangeCount = board.changeCount(); }
    void playPasteSound() override { ++sounds; }
    void restoreSystemClipAfter(int milliseconds) override { restores.append(milliseconds); }

    bool trusted = true;
    bool excluded = false;
    int hostPathsTaken = 0;
    int quietRefusals = 0;
    qint64 adoptedChangeCount = -1;
    int sounds = 0;
    QList<int> restores;
    FakeSystemClipboard board;
};
