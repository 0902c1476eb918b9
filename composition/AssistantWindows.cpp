/*
 * Connects screen-text capture, dictation, translation and the AI chat to their backends and
 * offers them to the rest of the program as callbacks. The constructor builds the capture, the
 * dictation and the translation client, while the translation window waits for its first text.
 * plugInto then fills the hooks with lambdas that hold this object, and the destructor empties
 * them. Calls back into the shell go through a QPointer, so they do nothing once the shell is
 * gone.
 */
#include "composition/AssistantWindows.h"

#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "editors/dictation/DictationController.h"
#include "editors/ocr/ScreenTextCapture.h"
#include "editors/translation/TranslationClient.h"
#include "editors/translation/TranslationWindow.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "platform/capture/OverlayRegionCapture.h"
#include "platform/core/Settings.h"
#include "platform/recognition/ModuleTextRecognizer.h"
#include "platform/speech/ModuleSpeechRecognizer.h"
#include "platform/web/WebHelperClient.h"

#include <QDir>

AssistantWindows::AssistantWindows(const AssistantWindowsDeps& deps, QObject* parent)
    : QObject(parent), m_deps(deps)
{
    ApplicationShell& shell = deps.shell;
    QPointer<ApplicationShell> guard(&shell);

    m_regions = std::make_unique<OverlayRegionCapture>();
    // m_regions is dereferenced here, so it has to be made first. It is also declared before
    // m_capture, which means it is destroyed after it.
    ScreenTextCaptureServices capture{*m_regions, std::make_shared<ModuleTextRecognizer>(),
                                      deps.store};
    capture.writeClipData = [guard](const ClipDictionary& dictionary) {
        if (guard)
            guard->clipboard().writeClipData(dictionary);
    };
    capture.showClipManager = [guard] {
        if (guard && guard->trayController())
            guard->trayController()->openClipManager();
    };
    // The lambda takes a plain pointer to the alert, so the alert must live as long as the capture
    // can report a problem.
    Alert* alert = &deps.alert;
    capture.showProblem = [alert](const QString& why) {
        showAlert(*alert, QString(MenuTitle::GrabOCRText), why);
    };
    m_capture = std::make_unique<ScreenTextCapture>(std::move(capture));

    m_speech = std::make_unique<ModuleSpeechRecognizer>();
    DictationServices dictation{deps.settings, deps.guiUpdates, deps.alert, *m_speech};
    // Pressing the button again is how the shell ends a dictation.
    dictation.endDictation = [guard] {
        // The call acts as a press of the button, so it is made only while a dictation runs; at
        // another time it could start one instead.
        if (guard && guard->isDictationRunning())
            guard->startSpeechRecording(nullptr);
    };
    m_dictation = std::make_unique<DictationController>(std::move(dictation));

    m_translationClient = std::make_unique<TranslationClient>(deps.settings);
}

AssistantWindows::~AssistantWindows()
{
    // The hooks capture this, so they are emptied before the members they use are destroyed. Both
    // hook structs are held as plain pointers and must still exist here; the pointers are null
    // when plugInto was never called.
    if (m_shellWindows) {
        m_shellWindows->captureScreenText = nullptr;
        m_shellWindows->showAIWindow = nullptr;
        m_shellWindows->toggleAIWindow = nullptr;
        m_shellWindows->setDictation = nullptr;
        m_shellWindows->showDictationNotice = nullptr;
        m_shellWindows->dictationText = nullptr;
    }
    if (m_actionWindows) {
        m_actionWindows->captureScreenText = nullptr;
        m_actionWindows->showAIWindow = nullptr;
        m_actionWindows->translate = nullptr;
    }
}

void AssistantWindows::plugInto(ShellWindows& windows, ClipMenuActionServices& services)
{
    ClipActionWindows& actions = services.windows;
    m_shellWindows = &windows;
    m_actionWindows = &actions;
    windows.captureScreenText = [this] { captureScreenText(); };
    windows.showAIWindow = [this] { showAIWindow(); };
    windows.toggleAIWindow = [this] { toggleAIWindow(); };
    windows.setDictation = [this](bool start) { return m_dictation->setDictation(start); };
    windows.showDictationNotice = [this] { m_dictation->showDictationNotice(); };
    windows.dictationText = [this] { return m_dictation->dictationText(); };

    // Assigning a std::function copies it. Emptying the shell's hook later leaves this copy
    // callable, which is why the destructor resets both sets.
    actions.captureScreenText = windows.captureScreenText;
    actions.showAIWindow = windows.showAIWindow;
    actions.translate = [this](const QString& text) { translate(text); };
}

void AssistantWindows::captureScreenText()
{
    // The X server lets every client read the screen: no permission to ask.
    m_capture->captureScreenText();
}

WebHelperClient::ChatWindow AssistantWindows::chatWindow()
{
    // The folder where the chat page's web profile keeps the login between
    // runs, found once.
    if (!m_chatStorage) {
        // An empty folder is stored as an empty path. The optional then has a value all the same,
        // so the lookup is not repeated; a folder "/data/app" gives "/data/app/AIChat".
        const QString folder = m_deps.folders.appSupportFolder();
        m_chatStorage =
            folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("AIChat"));
    }
    // The page address is read from the settings at each call, so a changed one is used the next
    // time the window is shown or toggled.
    return WebHelperClient::ChatWindow{QString(WindowTitle::AIChat),
                                       m_deps.settings.stringForKey(DefaultsKey::AIChatPageAddress),
                                       *m_chatStorage};
}

void AssistantWindows::showAIWindow()
{
    m_deps.webPages.showChatWindow(chatWindow());
}

void AssistantWindows::toggleAIWindow()
{
    m_deps.webPages.toggleChatWindow(chatWindow());
}

void AssistantWindows::translate(const QString& text)
{
    // The client passed on below was made in the constructor and is declared before m_translation,
    // so it is still there while the window is destroyed. Later texts go to the same window.
    if (!m_translation) {
        ApplicationShell* shell = &m_deps.shell;
        QPointer<ApplicationShell> guard(shell);
        TranslationServices services{m_deps.settings, m_deps.alert, *m_translationClient};
        services.desktopApps = &m_deps.desktopApps;
        services.pasteText = [guard](const QString& translation) {
            if (guard)
                guard->clipboard().pasteText(translation);
        };
        m_translation = std::make_unique<TranslationWindow>(std::move(services));
    }
    m_translation->translateText(text);
}
