/*
 * Shows usage counters from the settings, and two totals supplied by callbacks, as a form of
 * selectable labels, with a button that sets counters back to 0. Every update goes through
 * refreshStats(), which reads all values anew and rewrites every label. It runs when the pane is
 * prepared or shown again, after a reset, and on each statistics signal while the pane observes.
 * Hiding the pane drops that connection. Captions, labels and values are matched by position
 * alone.
 */
#include "preferences/stats/StatsPane.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"
#include "preferences/window/PaneHeader.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption is the text the user sees; the name becomes the label's object name, by which it can
// be found.
struct FieldRow {
    const char* caption;
    const char* name;
};

// The order must match the values in refreshStats(). Too many rows do not compile, but a missing
// one leaves null strings at the end.
constexpr FieldRow kFields[StatsPane::FieldCount] = {
    {"Copies:", "copiesCountField"},
    {"Pastes:", "pastesCountField"},
    {"Characters copied:", "copiedCharsCountField"},
    {"Characters pasted:", "pastedCharsCountField"},
    {"Pictures copied:", "picsCopiesCountField"},
    {"Clip sets:", "clipsetsCountField"},
    {"Clips:", "allClipsCountField"},
    {"Emoji pasted:", "emojisPastedCountField"},
    {"Triggers used:", "triggerUsedCountField"},
    {"Characters from triggers:", "triggerCharCountField"},
    {"Clip menu actions:", "actionUsedField"},
};

// The counters the reset sets to 0, in that order.
constexpr QLatin1StringView kResetCounters[] = {
    StatsKey::ClipCopiesCount,      StatsKey::ClipPastesCount,   StatsKey::ClipCopiedCharsCount,
    StatsKey::ClipPastedCharsCount, StatsKey::PicturesClipCount, StatsKey::EmojisPastedCount,
    StatsKey::TriggersCount,        StatsKey::TriggerCharCount,
};

} // namespace

QString statsText(qint64 value)
{
    // The number has no digit grouping and ends in a space: 1234567 becomes "1234567 ".
    return QString::number(value) + QLatin1Char(' ');
}

StatsPane::StatsPane(const StatsPaneServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("StatsPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualFrontPage(); }, this);
    column->addWidget(m_header);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (int index = 0; index < FieldCount; ++index) {
        m_fields[index] = new QLabel(statsText(0));
        m_fields[index]->setObjectName(QString::fromLatin1(kFields[index].name));
        m_fields[index]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(kFields[index].caption), m_fields[index]);
    }
    // The labels were created without a parent; adding the form to the pane's layout makes the
    // pane their parent and owner.
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"));
    reset->setObjectName(QStringLiteral("resetBtn"));
    auto* privacy = new QPushButton(QStringLiteral("Privacy Policy"));
    privacy->setObjectName(QStringLiteral("privacyPolicyBtn"));
    auto* licence = new QPushButton(QStringLiteral("Licence Agreement"));
    licence->setObjectName(QStringLiteral("EULABtn"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(privacy);
    buttons->addWidget(licence);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(reset, &QPushButton::clicked, this, &StatsPane::resetStats);
    connect(privacy, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Legal)); });
    connect(licence, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Licence)); });
}

StatsPane::~StatsPane() = default;

void StatsPane::prepareToShow()
{
    m_header->setVersionTitle();
    // Observing starts here, so a show event that follows finds m_observing set and does not
    // refresh a second time.
    observe();
    refreshStats();
}

void StatsPane::observe()
{
    // A second connection would run each refresh twice and overwrite the handle of the first,
    // which stopObserving() could then no longer drop.
    if (m_observing)
        return;
    m_statistics = connect(&m_services.guiUpdates, &GuiUpdateRequests::statisticsChanged, this,
                           &StatsPane::refreshStats);
    m_observing = true;
}

void StatsPane::showEvent(QShowEvent* event)
{
    PreferencesPane::showEvent(event);
    // The window shown again on this pane: live again, from fresh numbers.
    if (!m_observing) {
        observe();
        refreshStats();
    }
}

void StatsPane::hideEvent(QHideEvent* event)
{
    PreferencesPane::hideEvent(event);
    // From here on a statistics signal no longer reaches the labels; they keep their old numbers
    // until the pane is prepared or shown again.
    stopObserving();
}

void StatsPane::stopObserving()
{
    if (!m_observing)
        return;
    // The stored handle drops just this one connection and leaves the pane's others, such as its
    // buttons, alone.
    disconnect(m_statistics);
    m_observing = false;
}

qint64 StatsPane::counter(QLatin1StringView key) const
{
    // Only whole numbers count; anything else stored there (a string, a
    // fraction) shows as 0.
    const QVariant value = m_services.settings.object(key);
    // The type is checked first because toLongLong() would also convert other types: the string
    // "12" would count as 12. An empty QVariant reaches the default as well and gives 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return 0;
    }
}

void StatsPane::refreshStats()
{
    // One value for each row of kFields, in the same order. The two totals come from optional
    // callbacks and show 0 when none is set. A new field needs its entry at the same position in
    // both lists, or the numbers appear under the wrong captions.
    const qint64 values[FieldCount] = {
        counter(StatsKey::ClipCopiesCount),
        counter(StatsKey::ClipPastesCount),
        counter(StatsKey::ClipCopiedCharsCount),
        counter(StatsKey::ClipPastedCharsCount),
        counter(StatsKey::PicturesClipCount),
        m_services.clipSetsCount ? m_services.clipSetsCount() : 0,
        m_services.clipsCount ? m_services.clipsCount() : 0,
        counter(StatsKey::EmojisPastedCount),
        counter(StatsKey::TriggersCount),
        counter(StatsKey::TriggerCharCount),
        counter(StatsKey::ActionUsedCount),
    };
    for (int index = 0; index < FieldCount; ++index)
        m_fields[index]->setText(statsText(values[index]));
}

void StatsPane::resetStats()
{
    // The counters are cleared at once, with no question to the user. The totals of clips and clip
    // sets are not stored counters, so they stay as they are.
    for (QLatin1StringView key : kResetCounters)
        m_services.settings.setInteger(key, 0);
    m_services.settings.synchronize();
    // The labels are updated directly, so the zeros appear without waiting for a statistics
    // signal.
    refreshStats();
}
