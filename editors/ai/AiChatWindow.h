#pragma once

#include <QRect>
#include <QUrl>
#include <QWidget>

class AiChatView;
class QLabel;
class QStackedLayout;
class QWebEngineProfile;
class Settings;

// The AI chat window: the chat page of an outside service (the setting
// "AIChatPageAddress") in a web view. Its own web profile keeps cookies and
// storage in a folder of the program's data, so a login outlives a restart.
// Every showing loads the page again; a page without a title of its own takes
// the window's (a screen reader names the page by it). Without an http(s)
// address the window opens without a page and says why. One window serves
// the whole run; closing it hides it.
class AiChatWindow : public QWidget {
    Q_OBJECT
public:
    // `storageFolder`: where the web profile keeps its data.
    AiChatWindow(Settings& settings, const QString& storageFolder, QWidget* parent = nullptr);
    ~AiChatWindow() override;

    // Shows the window in front and loads the chat page.
    void showWindow();
    // The hot key: closes a visible window, else shows it.
    void toggleWindow();
    // Where the window goes at its first showing instead of the middle of the
    // screen: where the user left it in an earlier run of the web helper.
    void placeAt(const QRect& geometry);

    // The page's address; empty, with `problem` set, when the setting holds
    // none or not an http(s) address.
    QUrl pageAddress(QString* problem = nullptr) const;

    AiChatView* webview() const { return m_webview; }
    QWebEngineProfile* profile() const { return m_profile; }

private:
    Settings& m_settings;
    QWebEngineProfile* m_profile = nullptr;
    AiChatView* m_webview = nullptr;
    QLabel* m_notice = nullptr;
    QStackedLayout* m_stack = nullptr;
    // Centred at its first showing; later ones keep where the user put it.
    bool m_placed = false;
};
