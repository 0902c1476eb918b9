#pragma once

#include "platform/keyboard/KeyCombo.h"

#include <QObject>

#include <array>
#include <optional>
#include <vector>

enum class BrowserSetting;

class KeyComboRecorder;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QRadioButton;
class QSlider;
struct GeneralPaneServices;
struct GeneralTabs;

// The General pane's clip-browser settings: layout, box sizes and gap, zoom,
// what each box shows, where the browser opens, whether it stays in front
// and closes after a pick, and its hot key. Each change is stored and, where
// the open browser lays itself out anew, announced by
// browserSettingChanged with the setting that changed.
class ClipBrowserSettings : public QObject {
    Q_OBJECT
public:
    static constexpr int kLayouts = 4;
    static constexpr int kZoomSteps = 5;

    ClipBrowserSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                        QObject* parent = nullptr);
    ~ClipBrowserSettings() override;

    // Shows every setting (repairing box sizes below 1) and the hot key.
    void refresh();

    QRadioButton* layoutButton(int index) const { return m_layouts[size_t(index)]; }
    QRadioButton* zoomButton(int index) const { return m_zooms[size_t(index)]; }
    QSlider* widthSlider() const { return m_widthSlider; }
    QSlider* heightSlider() const { return m_heightSlider; }
    QSlider* gapSlider() const { return m_gapSlider; }
    QLabel* widthLabel() const { return m_widthLabel; }
    QLabel* heightLabel() const { return m_heightLabel; }
    QLabel* gapLabel() const { return m_gapLabel; }
    // The two pop-ups of the browser's side: this tab's and the Menu tab's.
    QComboBox* positionPopUp(int which) const { return m_positions[size_t(which)]; }
    QCheckBox* checkBox(const QString& key) const;
    KeyComboRecorder* recorder() const { return m_recorder; }

private:
    struct Box {
        QString key;
        QCheckBox* box;
    };
    QCheckBox* addBox(QLayout* into, const QString& title, const QString& key,
                      std::optional<BrowserSetting> setting);
    void layoutClicked(int index);
    void zoomClicked(int index);
    void sizeMoved(bool width);
    void gapMoved();
    void positionChosen(int which);
    void showFrontmostClicked();
    void recorderChanged(const KeyCombo& combo);
    void recorderCleared();
    void postSettingChange(BrowserSetting setting);

    const GeneralPaneServices& m_services;
    std::array<QRadioButton*, kLayouts> m_layouts{};
    std::array<QRadioButton*, kZoomSteps> m_zooms{};
    QSlider* m_widthSlider = nullptr;
    QSlider* m_heightSlider = nullptr;
    QSlider* m_gapSlider = nullptr;
    QLabel* m_widthLabel = nullptr;
    QLabel* m_heightLabel = nullptr;
    QLabel* m_gapLabel = nullptr;
    std::array<QComboBox*, 2> m_positions{};
    std::vector<Box> m_boxes;
    KeyComboRecorder* m_recorder = nullptr;
};
