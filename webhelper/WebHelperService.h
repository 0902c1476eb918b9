#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class AiChatWindow;
class EmbeddedPage;
class SvgEditor;
class SvgPageProfile;
class Settings;
class WebHelperChannel;

// The helper's end of the channel: carries out the program's commands on the
// windows and pages it shows, and tells the program what it needs to know of
// them (the chat window shown or hidden and where, an SVG window closed, a
// page's loads). A command it doesn't know, or one whose fields are wrong, is
// one console line and nothing else.
class WebHelperService : public QObject {
    Q_OBJECT
public:
    explicit WebHelperService(WebHelperChannel& channel, QObject* parent = nullptr);
    ~WebHelperService() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleCommand(const QString& name, const QJsonObject& fields);
    void showChat(const QJsonObject& fields, bool toggle);
    void openSvgWindow(const QJsonObject& fields);
    void openPage(const QJsonObject& fields);
    void loadPage(EmbeddedPage& page, const QString& location);
    SvgPageProfile& svgPages();

    WebHelperChannel& m_channel;
    // Holds the chat page's address as the program sends it; never written.
    std::unique_ptr<Settings> m_chatSettings;
    std::unique_ptr<AiChatWindow> m_chat;
    // Where the chat window was as it was closed, asked of the window system
    // while it still showed.
    std::optional<QRect> m_chatClosedAt;
    SvgPageProfile* m_svgPages = nullptr;
    QHash<int, QPointer<EmbeddedPage>> m_pages;
    QHash<int, QPointer<SvgEditor>> m_windows;
};
