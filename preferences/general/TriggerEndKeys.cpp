/*
 * Keeps one rule between four end-key boxes and the instant box: either instant is on and the end
 * keys are off, or instant is off and at least one end key is on. Clicks update both the boxes and
 * the store, and Space is the key that comes on when none would be left. Turning instant on saves
 * the list of end keys that were on, and turning it off brings them back. refresh applies the same
 * rule to whatever the store holds before showing it.
 */
#include "preferences/general/TriggerEndKeys.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "preferences/general/SettingsControls.h"

#include <QCheckBox>
#include <QLayout>
#include <QStringList>
#include <QVariantList>

namespace {

struct EndKeyRow {
    QLatin1StringView key;
    const char* title;
};

// The rows must stand in the order of the EndKey values, because an index into this table is cast
// to EndKey and back. Moving a row alone would tie a box to another key's action.
constexpr std::array<EndKeyRow, 4> kEndKeys{{
    {DefaultsKey::TrigrSpaceKey, "Space"},
    {DefaultsKey::TrigrTabKey, "Tab"},
    {DefaultsKey::TrigrReturnKey, "Return"},
    {DefaultsKey::TrigrEnterKey, "Enter (keypad)"},
}};

} // namespace

TriggerEndKeys::TriggerEndKeys(Settings& settings, QLayout* into, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    for (size_t i = 0; i < kEndKeys.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kEndKeys[i].title));
        box->setObjectName(QString(kEndKeys[i].key));
        into->addWidget(box);
        m_endKeys[i] = box;
        const auto key = EndKey(i);
        connect(box, &QCheckBox::clicked, this, [this, key] {
            if (key == Space)
                spaceClicked();
            else
                endKeyClicked(key);
        });
    }
    m_instant = new QCheckBox(QStringLiteral("Instant: expand as soon as the trigger is typed"));
    m_instant->setObjectName(QString(DefaultsKey::InstantTrigger));
    into->addWidget(m_instant);
    connect(m_instant, &QCheckBox::clicked, this, &TriggerEndKeys::instantClicked);
}

bool TriggerEndKeys::storedEndKey(EndKey key) const
{
    return m_settings.boolForKey(kEndKeys[size_t(key)].key);
}

void TriggerEndKeys::storeEndKeysOff()
{
    // The list must be gathered before the keys are cleared below. With Space and Tab on, it holds
    // those two key names, and then all four keys are stored as false.
    QVariantList on;
    for (const EndKeyRow& row : kEndKeys)
        if (m_settings.boolForKey(row.key))
            on << QString(row.key);
    // Nothing on (instant was on already): what was remembered stays.
    if (!on.isEmpty())
        m_settings.setArray(DefaultsKey::TrigrEndKeysBeforeInstant, on);
    for (const EndKeyRow& row : kEndKeys)
        m_settings.setBool(row.key, false);
}

void TriggerEndKeys::restoreRememberedEndKeys()
{
    // Read before it is forgotten on the next line. Names that match no row are ignored, and keys
    // not in the list are left as they are.
    const QStringList remembered =
        m_settings.stringArrayForKey(DefaultsKey::TrigrEndKeysBeforeInstant);
    forgetRememberedEndKeys();
    for (size_t i = 0; i < kEndKeys.size(); ++i) {
        if (!remembered.contains(kEndKeys[i].key))
            continue;
        m_settings.setBool(kEndKeys[i].key, true);
        showState(m_endKeys[i], true);
    }
}

void TriggerEndKeys::forgetRememberedEndKeys()
{
    if (m_settings.contains(DefaultsKey::TrigrEndKeysBeforeInstant))
        m_settings.removeObject(DefaultsKey::TrigrEndKeysBeforeInstant);
}

void TriggerEndKeys::spaceWhenNoneIsOn()
{
    // Looks at the store and not at the boxes, so callers must store their change first.
    for (EndKey key : {Space, Tab, Return, Enter})
        if (storedEndKey(key))
            return;
    if (m_settings.boolForKey(DefaultsKey::InstantTrigger))
        return;
    showState(endKeyBox(Space), true);
    m_settings.setBool(DefaultsKey::TrigrSpaceKey, true);
}

void TriggerEndKeys::spaceClicked()
{
    QCheckBox* space = endKeyBox(Space);
    if (space->isChecked()) {
        showState(m_instant, false);
        m_settings.setBool(DefaultsKey::InstantTrigger, false);
        // Ticking an end key is a new choice, so the keys saved when instant came on must not
        // return later.
        forgetRememberedEndKeys();
        storeState(m_settings, DefaultsKey::TrigrSpaceKey, space);
        return;
    }
    // If Space is the only key on, unticking it would leave nothing to end a trigger, so the tick
    // is put back at once. With Tab on as well, Space is simply stored as off.
    const bool othersOff = !storedEndKey(Tab) && !storedEndKey(Return) && !storedEndKey(Enter) &&
                           !m_settings.boolForKey(DefaultsKey::InstantTrigger);
    if (othersOff) {
        showState(space, true);
        m_settings.setBool(DefaultsKey::TrigrSpaceKey, true);
    } else {
        storeState(m_settings, DefaultsKey::TrigrSpaceKey, space);
    }
}

void TriggerEndKeys::endKeyClicked(EndKey key)
{
    QCheckBox* box = endKeyBox(key);
    storeState(m_settings, kEndKeys[size_t(key)].key, box);
    if (box->isChecked()) {
        showState(m_instant, false);
        m_settings.setBool(DefaultsKey::InstantTrigger, false);
        forgetRememberedEndKeys();
        return;
    }
    // Unticking the last end key, say Tab, turns Space on in its place.
    spaceWhenNoneIsOn();
}

void TriggerEndKeys::instantClicked()
{
    // Stored first, because spaceWhenNoneIsOn does nothing while the store says instant is on.
    storeState(m_settings, DefaultsKey::InstantTrigger, m_instant);
    if (m_instant->isChecked()) {
        for (QCheckBox* box : m_endKeys)
            showState(box, false);
        storeEndKeysOff();
        return;
    }
    // The saved keys come back first; Space is added only if that leaves none on.
    restoreRememberedEndKeys();
    spaceWhenNoneIsOn();
}

void TriggerEndKeys::refresh()
{
    const bool instant = m_settings.boolForKey(DefaultsKey::InstantTrigger);
    bool anyEndKey = false;
    for (EndKey key : {Space, Tab, Return, Enter})
        anyEndKey = anyEndKey || storedEndKey(key);
    // The saved list has a meaning only while instant is on.
    if (!instant)
        forgetRememberedEndKeys();
    if (instant) {
        // End keys found on beside instant are saved and turned off. The next refresh finds none
        // on and so keeps that list.
        storeEndKeysOff();
        for (QCheckBox* box : m_endKeys)
            showState(box, false);
    } else if (!anyEndKey) {
        m_settings.setBool(DefaultsKey::TrigrSpaceKey, true);
        for (EndKey key : {Space, Tab, Return, Enter})
            showState(endKeyBox(key), key == Space);
    } else {
        for (EndKey key : {Space, Tab, Return, Enter})
            showState(endKeyBox(key), storedEndKey(key));
    }
    showState(m_instant, instant);
}
