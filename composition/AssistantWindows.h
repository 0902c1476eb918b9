#pragma once

#include "platform/web/WebHelperClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Alert;
class ApplicationShell;
class AppFolders;
class ClipWriter;
class DictationController;
class GuiUpdateRequests;
class OverlayRegionCapture;
class ScreenTextCapture;
class SpeechRecognizer;
class TranslationClient;
class TranslationWindow;
class Settings;
class DesktopApplications;
struct ClipActionWindows;
struct ClipMenuActionServices;
struct ShellWindows;

// What the screen-text capture, dictation, translation and the AI chat
// window are built from.
struct AssistantWindowsDeps {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    DesktopApplications& desktopApps;
    ClipWriter& store;
    const AppFolders& folders;
    ApplicationShell& shell;
    // Shows the AI chat window.
    WebHelperClient& webPages;
};

// Builds the screen-text capture, dictation and the translation window on
// their platform backends, asks the web helper for the AI chat window, and
// plugs them into the shell's hooks and the per-clip action menu. The windows
// are made when first shown and kept for the whole run.
class AssistantWindows : public QObject {
    Q_OBJECT
public:
    explicit AssistantWindows(const AssistantWindowsDeps& deps, QObject* parent = nullptr);
    ~AssistantWindows() override;

    // Plugs the windows into the shell's hooks and the action menu's; the
    // hooks are emptied again when this goes.
    void plugInto(ShellWindows& windows, ClipMenuActionServices& actions);

    void captureScreenText();
    void showAIWindow();
    void toggleAIWindow();
    void translate(const QString& text);

private:
    // The chat window as the settings stand now.
    WebHelperClient::ChatWindow chatWindow();

    AssistantWindowsDeps m_deps;
    ShellWindows* m_shellWindows = nullptr;
    ClipActionWindows* m_actionWindows = nullptr;
    std::unique_ptr<OverlayRegionCapture> m_regions;
    std::unique_ptr<ScreenTextCapture> m_capture;
    std::unique_ptr<SpeechRecognizer> m_speech;
    std::unique_ptr<DictationController> m_dictation;
    std::unique_ptr<TranslationClient> m_translationClient;
    std::unique_ptr<TranslationWindow> m_translation;
    std::optional<QString> m_chatStorage;
};
