#pragma once

#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QSlider;
class QVBoxLayout;
struct GeneralPaneServices;
struct GeneralTabs;

// The General pane's sounds: the copy, paste, multiple-paste and clip
// sounds, the output volume, the program's sound, and the trigger sound,
// whose pop-up and volume appear twice (Triggers and Sound tabs) and always
// show the same setting.
class SoundSettings : public QObject {
    Q_OBJECT
public:
    // Volume sliders run from 0 to 100 for levels from 0 to 1.
    static constexpr int kSliderSteps = 100;

    SoundSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                  QObject* parent = nullptr);
    ~SoundSettings() override;

    void refreshTriggerVolume();
    void refreshSoundBoxes();
    void refreshPopUps();

    QCheckBox* checkBox(const QString& key) const;
    QSlider* volumeSlider() const { return m_soundVolSlider; }
    QComboBox* soundPopUp() const { return m_tessarineSoundNameBtn; }
    // The trigger sound's pair on the Triggers tab (0) and the Sound tab (1).
    QComboBox* triggerPopUp(int which) const { return m_triggerPopUps[size_t(which)]; }
    QSlider* triggerSlider(int which) const { return m_triggerSliders[size_t(which)]; }

private:
    QCheckBox* addSoundBox(const QString& title, const QString& key, const QString& sound);
    void soundVolumeClicked();
    void soundNameClicked();
    void triggerSoundChosen(int which);
    void triggerVolumeMoved(int which);
    void play(const QString& name, double volume);

    const GeneralPaneServices& m_services;
    QVBoxLayout* m_soundColumn = nullptr;
    std::array<QCheckBox*, 4> m_boxes{};
    QSlider* m_soundVolSlider = nullptr;
    QComboBox* m_tessarineSoundNameBtn = nullptr;
    std::array<QComboBox*, 2> m_triggerPopUps{};
    std::array<QSlider*, 2> m_triggerSliders{};
};
