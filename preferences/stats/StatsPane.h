#pragma once

#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <QLatin1StringView>

#include <functional>

class PaneHeader;
class QLabel;

// What the Stats pane counts besides the settings' counters: the clip sets
// and the clips in the store (0 when the store can't say).
struct StatsPaneServices : PreferencesServices {
    std::function<int()> clipSetsCount{};
    std::function<int()> clipsCount{};
};

// The Stats pane: the usage counters the other parts keep in the settings,
// and the numbers of clip sets and clips in the store. While it is shown it
// follows statisticsChanged; each showing reads everything again. The reset
// sets eight counters to 0; the clip-menu actions counter stays.
class StatsPane : public PreferencesPane {
    Q_OBJECT
public:
    // The fields, in the order they are filled.
    enum Field {
        Copies,
        Pastes,
        CopiedChars,
        PastedChars,
        PictureCopies,
        ClipSet,
        Clips,
        EmojisPasted,
        TriggersUsed,
        TriggerChars,
        ActionsUsed,
        FieldCount
    };

    explicit StatsPane(const StatsPaneServices& services, QWidget* parent = nullptr);
    ~StatsPane() override;

    void prepareToShow() override;
    void refreshStats();
    void resetStats();
    bool isObserving() const { return m_observing; }

    QLabel* field(Field which) const { return m_fields[which]; }
    PaneHeader& header() const { return *m_header; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qint64 counter(QLatin1StringView key) const;
    void observe();
    void stopObserving();

    StatsPaneServices m_services;
    PaneHeader* m_header = nullptr;
    QLabel* m_fields[FieldCount] = {};
    bool m_observing = false;
    QMetaObject::Connection m_statistics;
};

// A counter as the pane shows it: plain decimal digits and one space.
QString statsText(qint64 value);
