/*
 * Ties the sound check boxes, pop-ups and volume sliders to the settings store and plays a sample
 * when one is changed. A handler reads its control, stores the value and then plays; the trigger
 * handlers also copy the result to the matching control on the other tab. The refresh methods fill
 * the controls from the store with signals blocked, so they neither store nor play anything. A
 * check box carries its settings key as its object name, which both the refresh and the lookup
 * rely on.
 */
#include "preferences/general/SoundSettings.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/media/OutputVolume.h"
#include "platform/media/Sound.h"
#include "preferences/general/GeneralPaneServices.h"
#include "preferences/general/GeneralTabs.h"
#include "preferences/general/SettingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Shown when the store holds no sound name; showing it does not store it.
const QString kDefaultSound = QStringLiteral("Basso");
const QString kNoSound = QStringLiteral("None");
// The level shown when the stored volume is negative: 0.5 puts the slider at step 50.
constexpr float kUnsetVolume = 0.5f;

QSlider* makeVolumeSlider(const QString& name)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(0, SoundSettings::kSliderSteps);
    slider->setMinimumWidth(200);
    // A level is taken when the slider is let go (or stepped by a key), not
    // at every step of a drag.
    slider->setTracking(false);
    return slider;
}

double levelOf(const QSlider* slider)
{
    return double(slider->value()) / double(SoundSettings::kSliderSteps);
}

int stepOf(double level)
{
    // Rounded, not cut off: 0.29 times 100 comes out just below 29 in floating point and would
    // land on step 28.
    return qRound(level * SoundSettings::kSliderSteps);
}

} // namespace

SoundSettings::SoundSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                             QObject* parent)
    : QObject(parent), m_services(services)
{
    using namespace DefaultsKey;
    // Must be set before the first addSoundBox, which adds its box to this column.
    m_soundColumn = tabs.sound;
    m_boxes[0] = addSoundBox(QStringLiteral("Play a sound when a clip is copied"), CopySound,
                             QStringLiteral("Tink"));
    m_boxes[1] = addSoundBox(QStringLiteral("Play a sound when a clip is pasted"), PasteSound,
                             QStringLiteral("Morse"));
    m_boxes[2] = addSoundBox(QStringLiteral("Play a sound after a multiple paste"),
                             MultiplePasteSound, QStringLiteral("Purr"));
    // The empty name means that ticking this box plays no sample.
    m_boxes[3] = addSoundBox(QStringLiteral("Play a sound when moving through the clip browser"),
                             ClipSound, QString());

    auto* form = new QFormLayout;
    m_soundVolSlider = makeVolumeSlider(QStringLiteral("soundVolSlider"));
    form->addRow(QStringLiteral("Output volume:"), m_soundVolSlider);
    m_tessarineSoundNameBtn = new QComboBox;
    m_tessarineSoundNameBtn->setObjectName(QString(TessarineSound));
    form->addRow(QStringLiteral("Tessarine sound:"), m_tessarineSoundNameBtn);
    // Builds the trigger pair twice: pair 0 in a form of its own on the Triggers tab, pair 1 in
    // the form shared with the volume and program sound. The handlers get the pair's index, so
    // they know which twin to update.
    for (int which : {0, 1}) {
        auto* popUp = new QComboBox;
        popUp->setObjectName(which == 0 ? QStringLiteral("triggrSoundNameBtn")
                                        : QStringLiteral("triggrSoundNameSoundPrefBtn"));
        QSlider* slider =
            makeVolumeSlider(which == 0 ? QStringLiteral("triggrSoundSlider")
                                        : QStringLiteral("triggrSoundSliderSoundPref"));
        m_triggerPopUps[size_t(which)] = popUp;
        m_triggerSliders[size_t(which)] = slider;
        QFormLayout* into = form;
        if (which == 0) {
            into = new QFormLayout;
            tabs.triggers->addLayout(into);
        }
        into->addRow(QStringLiteral("Trigger sound:"), popUp);
        into->addRow(QStringLiteral("Trigger sound volume:"), slider);
        // activated comes only from the user's choice, and also when the same item is picked
        // again, which replays its sound. The sliders' valueChanged comes from setValue too, so
        // code that sets them must go through showValue.
        connect(popUp, &QComboBox::activated, this, [this, which] { triggerSoundChosen(which); });
        connect(slider, &QSlider::valueChanged, this, [this, which] { triggerVolumeMoved(which); });
    }
    tabs.sound->addLayout(form);
    connect(m_soundVolSlider, &QSlider::valueChanged, this, &SoundSettings::soundVolumeClicked);
    connect(m_tessarineSoundNameBtn, &QComboBox::activated, this, &SoundSettings::soundNameClicked);
}

SoundSettings::~SoundSettings() = default;

QCheckBox* SoundSettings::addSoundBox(const QString& title, const QString& key,
                                      const QString& sound)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(key);
    m_soundColumn->addWidget(box);
    // The key and the sound are captured by value because the function outlives this call. Only
    // ticking plays the sample, and at full level whatever the volume slider says.
    connect(box, &QCheckBox::clicked, this, [this, box, key, sound] {
        storeState(m_services.settings, key, box);
        if (box->isChecked() && !sound.isEmpty())
            play(sound, 1.0f);
    });
    return box;
}

QCheckBox* SoundSettings::checkBox(const QString& key) const
{
    for (QCheckBox* box : m_boxes)
        if (box->objectName() == key)
            return box;
    // A key that belongs to none of the four boxes gives null, so the caller must be ready for it.
    return nullptr;
}

void SoundSettings::play(const QString& name, double volume)
{
    // "None", and a title we have no sound for, play nothing.
    if (m_services.sound && Sound::exists(name))
        m_services.sound->play(name, float(volume));
}

// ---------------------------------------------------------------------------
// Actions

void SoundSettings::soundVolumeClicked()
{
    const double level = levelOf(m_soundVolSlider);
    m_services.settings.setDouble(DefaultsKey::SoundVolume, level);
    // The output volume is set before the sample plays, so the sample is heard at the new setting.
    // Without that service the level is still stored and used for the sample.
    if (m_services.outputVolume)
        m_services.outputVolume->setSystemOutputVolume(true, float(level));
    play(QStringLiteral("Morse"), level);
}

void SoundSettings::soundNameClicked()
{
    storeSelectedTitle(m_services.settings, DefaultsKey::TessarineSound, m_tessarineSoundNameBtn);
    const QString title = selectedTitle(m_tessarineSoundNameBtn);
    // With nothing selected the key has just been removed, and "None" makes play stay silent.
    play(title.isNull() ? kNoSound : title, levelOf(m_soundVolSlider));
}

void SoundSettings::triggerSoundChosen(int which)
{
    QComboBox* popUp = m_triggerPopUps[size_t(which)];
    storeSelectedTitle(m_services.settings, DefaultsKey::TrigrSoundName, popUp);
    const QString title = selectedTitle(popUp);
    play(title.isNull() ? kNoSound : title, levelOf(m_triggerSliders[size_t(which)]));
    // The index 1 - which turns 0 into 1 and 1 into 0. With nothing selected the twin shows the
    // default sound, as refreshPopUps does for a missing key.
    selectTitle(m_triggerPopUps[size_t(1 - which)], title.isNull() ? kDefaultSound : title);
}

void SoundSettings::triggerVolumeMoved(int which)
{
    QSlider* slider = m_triggerSliders[size_t(which)];
    const double level = levelOf(slider);
    m_services.settings.setDouble(DefaultsKey::TrigrSoundVolume, level);
    const QString title = selectedTitle(m_triggerPopUps[size_t(which)]);
    play(title.isNull() ? kNoSound : title, level);
    // Copies the slider's step, so no rounding comes in. The twin's signal is blocked; otherwise
    // its handler would store the level and play the sound again.
    showValue(m_triggerSliders[size_t(1 - which)], slider->value());
}

// ---------------------------------------------------------------------------
// Refresh

void SoundSettings::refreshTriggerVolume()
{
    const double level = m_services.settings.doubleForKey(DefaultsKey::TrigrSoundVolume);
    // A negative level leaves both sliders where they are; there is no fallback here, unlike for
    // the output volume below.
    if (level < 0)
        return;
    for (QSlider* slider : m_triggerSliders)
        showValue(slider, stepOf(level));
}

void SoundSettings::refreshSoundBoxes()
{
    for (QCheckBox* box : m_boxes)
        showBool(box, m_services.settings, box->objectName());
    // Only the slider is set here. The system's output volume stays as it is, because
    // soundVolumeClicked does not run.
    const double level = m_services.settings.doubleForKey(DefaultsKey::SoundVolume);
    showValue(m_soundVolSlider, stepOf(level >= 0 ? level : double(kUnsetVolume)));
}

void SoundSettings::refreshPopUps()
{
    const QStringList titles = Sound::titles();
    // The lists are filled before a title is selected further down, since selectTitle can find
    // only titles that are already there.
    for (QComboBox* popUp : {m_tessarineSoundNameBtn, m_triggerPopUps[0], m_triggerPopUps[1]}) {
        const QSignalBlocker quiet(popUp);
        popUp->clear();
        popUp->addItems(titles);
    }
    // The default stands in only for a missing value. A stored name that is no longer in the list
    // selects nothing, and the store keeps it.
    const auto stored = [this](const QString& key) {
        return m_services.settings.object(key).isValid() ? m_services.settings.stringForKey(key)
                                                         : kDefaultSound;
    };
    for (QComboBox* popUp : m_triggerPopUps)
        selectTitle(popUp, stored(DefaultsKey::TrigrSoundName));
    selectTitle(m_tessarineSoundNameBtn, stored(DefaultsKey::TessarineSound));
}
