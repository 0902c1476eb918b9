#pragma once

#include "foundation/accessibility/SpokenNotice.h"

#include <functional>

class QTimer;

// Tells a screen reader how many items a search leaves ("3 clips match",
// "1 clip matches", "No clip matches") a moment after the typing stops, not
// for every letter; nothing shows on the screen.
class MatchCountNotice : public SpokenNotice {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 400;

    // `one` and `many` name what is counted ("clip", "clips"); `count` gives
    // how many match when the notice speaks, or -1 when nothing is to be
    // said then (the search has gone).
    MatchCountNotice(const QString& one, const QString& many, std::function<int()> count,
                     QWidget* parent = nullptr);
    ~MatchCountNotice() override;

    // The search text changed: the count is said once the typing pauses;
    // an empty text says nothing.
    void searchChanged(const QString& text);

    // What is said of that count: "No clip matches", "1 clip matches",
    // "3 clips match".
    static QString matchesText(int count, const QString& one, const QString& many);

private:
    void sayCount();

    QString m_one;
    QString m_many;
    std::function<int()> m_count;
    QTimer* m_later;
};
