// The Stats pane: eleven fields from the counters and the store's numbers,
// followed while shown, the reset of eight counters.

#include "PreferencesDesktop.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/stats/StatsPane.h"

#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Field = StatsPane::Field;

// Checks the numbers a stats pane shows against settings and callbacks that the tests control.
// This table gives the settings key for each field index and must keep the order of
// StatsPane::Field; the two empty entries are the clip set and clip fields, whose numbers come
// from callbacks. Tests store values, then either show the pane again or emit statisticsChanged,
// and read the labels through text().
const QLatin1StringView kCounterOf[StatsPane::FieldCount] = {
    StatsKey::ClipCopiesCount,
    StatsKey::ClipPastesCount,
    StatsKey::ClipCopiedCharsCount,
    StatsKey::ClipPastedCharsCount,
    StatsKey::PicturesClipCount,
    QLatin1StringView(),
    QLatin1StringView(),
    StatsKey::EmojisPastedCount,
    StatsKey::TriggersCount,
    StatsKey::TriggerCharCount,
    StatsKey::ActionUsedCount,
};

// The desktop is a base class, so it is built before m_pane and destroyed after it; the settings
// and signals handed to the pane outlive it.
class StatsPaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    StatsPane& pane()
    {
        if (!m_pane) {
            StatsPaneServices services{{settings, guiUpdates, alert, desktopApps, systemClipboard}};
            // The callbacks read the members at each call, so a test can change clips after the
            // pane exists and see the new number at the next refresh.
            services.clipSetsCount = [this] { return clipSets; };
            services.clipsCount = [this] { return clips; };
            m_pane = std::make_unique<StatsPane>(services);
        }
        return *m_pane;
    }
    // Shows the pane as the window does.
    void show()
    {
        pane().prepareToShow();
        pane().show();
    }
    QString text(int field) { return pane().field(Field(field))->text(); }

    int clipSets = 2;
    int clips = 0;
    std::unique_ptr<StatsPane> m_pane;
};

TEST_F(StatsPaneTest, AFreshInstallationShowsZeroWithASpaceAndTheStoresNumbers)
{
    clips = 7;
    show();
    for (int field = 0; field < StatsPane::FieldCount; ++field) {
        const char* expected = field == Field::ClipSet ? "2 " : field == Field::Clips ? "7 " : "0 ";
        EXPECT_EQ(text(field), expected) << field;
    }
}

TEST_F(StatsPaneTest, ShowsWholeNumbersOnlyAndZeroForAnythingElse)
{
    // The first value doesn't fit in 32 bits and the second is negative; both are shown whole. A
    // numeric string, a real, a boolean and a list all count as no number.
    const struct {
        QVariant stored;
        const char* shown;
    } cases[] = {
        {qint64(12345678901), "12345678901 "},
        {-4, "-4 "},
        {QVariant("12"), "0 "},
        {3.5, "0 "},
        {true, "0 "},
        {QVariantList{1}, "0 "},
    };
    for (const auto& c : cases) {
        for (int field = 0; field < StatsPane::FieldCount; ++field)
            if (!kCounterOf[field].isEmpty())
                settings.setObject(kCounterOf[field], c.stored);
        // From the second case on the pane is already visible and QWidget::show() does nothing, so
        // the loop relies on prepareToShow() for the new numbers.
        show();
        for (int field = 0; field < StatsPane::FieldCount; ++field)
            if (!kCounterOf[field].isEmpty())
                EXPECT_EQ(text(field), c.shown)
                    << field << " " << c.stored.toString().toStdString();
    }
}

TEST_F(StatsPaneTest, FollowsCountersOnlyWhileShown)
{
    show();
    settings.setInteger(StatsKey::ClipCopiesCount, 3);
    clips = 5;
    // Emitted by the test after both values have changed, so one refresh has to pick up the
    // counter and the store's number.
    Q_EMIT guiUpdates.statisticsChanged();
    EXPECT_EQ(text(Field::Copies), "3 ");
    EXPECT_EQ(text(Field::Clips), "5 ");

    pane().hide();
    EXPECT_FALSE(pane().isObserving());
    settings.setInteger(StatsKey::ClipCopiesCount, 4);
    Q_EMIT guiUpdates.statisticsChanged();
    EXPECT_EQ(text(Field::Copies), "3 ");
    // Not connected any more: there is nothing to disconnect.
    const QMetaMethod statistics = QMetaMethod::fromSignal(&GuiUpdateRequests::statisticsChanged);
    // disconnect() returns true only if it broke a connection; the empty QMetaMethod matches any
    // slot of the pane.
    EXPECT_FALSE(QObject::disconnect(&guiUpdates, statistics, &pane(), QMetaMethod()));

    // The window shown again on this pane: fresh numbers, live again.
    pane().show();
    // show() was called without prepareToShow(), so showing alone has to reread the 4 stored while
    // the pane was hidden.
    EXPECT_EQ(text(Field::Copies), "4 ");
    settings.setInteger(StatsKey::ClipCopiesCount, 9);
    Q_EMIT guiUpdates.statisticsChanged();
    EXPECT_EQ(text(Field::Copies), "9 ");
    // The same probe now succeeds. It also cuts the connection, so it has to come last.
    EXPECT_TRUE(QObject::disconnect(&guiUpdates, statistics, &pane(), QMetaMethod()));
}

TEST_F(StatsPaneTest, ResetClearsEightCountersButNotTheActionsOrTheStore)
{
    for (int field = 0; field < StatsPane::FieldCount; ++field)
        if (!kCounterOf[field].isEmpty())
            settings.setInteger(kCounterOf[field], 11);
    clips = 40;
    show();
    pane().findChild<QPushButton*>("resetBtn")->click();
    for (int field = 0; field < StatsPane::FieldCount; ++field) {
        if (field == Field::ActionsUsed) {
            EXPECT_EQ(text(field), "11 ");
            EXPECT_EQ(settings.integerForKey(StatsKey::ActionUsedCount), 11);
        } else if (field == Field::Clips) {
            EXPECT_EQ(text(field), "40 ");
        } else if (field == Field::ClipSet) {
            EXPECT_EQ(text(field), "2 ");
        } else {
            // Eleven fields less the three handled above leave the eight that are reset.
            EXPECT_EQ(text(field), "0 ") << field;
            // Reset has to store an integer zero under the key, not just change the label.
            EXPECT_EQ(settings.object(kCounterOf[field]), QVariant(qint64(0))) << field;
        }
    }
}

} // namespace
