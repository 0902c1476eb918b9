#pragma once

#include "preferences/general/GeneralPaneServices.h"
#include "preferences/general/GeneralTabs.h"
#include "preferences/window/PreferencesPane.h"

class CaptureSettings;
class ClipBrowserSettings;
class MenuAndEmojiSettings;
class PaneHeader;
class QLineEdit;
class SoundSettings;

// The General pane: most of the user's settings, in seven tabs (clips, clip
// browser, clip types, menu, sound, emoji, triggers). Every control writes
// its setting the moment it acts; the settings store puts it on disk
// moments later. Each time the pane is about to be shown it sets every
// control from the store again, in a fixed order, and repairs the stored
// values that break a rule (the trigger end keys, box sizes below 1).
class GeneralPane : public PreferencesPane {
    Q_OBJECT
public:
    explicit GeneralPane(const GeneralPaneServices& services, QWidget* parent = nullptr);
    ~GeneralPane() override;

    void prepareToShow() override;
    QTabWidget* tabView() const override { return m_tabs.tabView; }

    void refreshControls();
    // The manual's section for the selected tab.
    QUrl helpPage() const;

    PaneHeader& header() const { return *m_header; }
    CaptureSettings& capture() const { return *m_capture; }
    ClipBrowserSettings& clipBrowser() const { return *m_clipBrowser; }
    MenuAndEmojiSettings& menuAndEmoji() const { return *m_menuAndEmoji; }
    SoundSettings& sounds() const { return *m_sounds; }
    QLineEdit* clipNumberField() const { return m_clipNoTxt; }

private:
    void buildTabs();
    void clipNumberEdited();

    GeneralPaneServices m_services;
    GeneralTabs m_tabs;
    PaneHeader* m_header = nullptr;
    QLineEdit* m_clipNoTxt = nullptr;
    CaptureSettings* m_capture = nullptr;
    ClipBrowserSettings* m_clipBrowser = nullptr;
    MenuAndEmojiSettings* m_menuAndEmoji = nullptr;
    SoundSettings* m_sounds = nullptr;
};
