#pragma once

#include "clipboard/engine/ClipboardEnvironment.h"

#include <functional>

class Sound;
class TemporaryFiles;
class Settings;
class DesktopApplications;

// The clipboard engine's environment on the desktop: the excluded-application
// test against the active window's application, the named sounds, the
// screens Qt knows, private temporary files and xdg-open.
class DesktopClipboardEnvironment : public ClipboardEnvironment {
public:
    // The accessibility gate is the application's (it tells the user and
    // quits when synthetic input is impossible); without one, synthetic input
    // counts as possible.
    struct Gate {
        std::function<bool()> passes;
        std::function<bool()> trusted;
    };

    // None of the references is owned; all must outlive the environment.
    DesktopClipboardEnvironment(const DesktopApplications& desktopApps, const Settings& settings,
                                Sound& sound, TemporaryFiles& temporaryFiles, Gate gate = {});

    bool passesAccessibilityGate() override;
    bool isAccessibilityTrusted() const override;
    bool isFrontmostAppExcluded() override;
    void playPasteSound() override;
    void playMultiplePasteSound() override;
    void playSound(const QString& name, float volume) override;
    std::optional<QRect> screenWithMouse(QPoint* mouse) const override;
    bool openFile(const QString& path) override;
    QString writeTemporaryTextFile(const QString& text) override;

private:
    const DesktopApplications& m_desktopApps;
    const Settings& m_settings;
    Sound& m_sound;
    TemporaryFiles& m_temporaryFiles;
    Gate m_gate;
};
