#pragma once

#include "menus/linkpreview/HtmlReader.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class LinkPreviewFetcher;
class QLabel;
class QProgressBar;

// The small card a clip row shows beside itself when the pointer rests on
// it: the picture of an image clip, or a preview of the web page a link clip
// points to (its title, description, address, main picture and icon, with a
// busy indicator while the page is fetched). Pages and pictures come through
// the program's one link-preview fetcher; nothing is fetched until the card
// is asked to load, and a card that goes away cancels what it asked for.
// Texts from the page are shown as text, never as markup.
class LinkPreviewCard : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kNoTitle = "No title";
    static constexpr const char* kNoDescription = "No description";
    // The largest picture the card shows of an image clip.
    static constexpr int kMaxPictureSide = 400;

    explicit LinkPreviewCard(LinkPreviewFetcher* fetcher, QWidget* parent = nullptr);
    ~LinkPreviewCard() override;

    // Set by the maker: the picture of an image clip, or the text holding
    // the link.
    std::optional<QImage> img;
    std::optional<QString> urlStr;
    // The fetcher's last answer.
    LinkPreview result;

    // --- Outlets ---------------------------------------------------------
    QLabel* imgPreview = nullptr;
    QWidget* urlView = nullptr;
    QLabel* urlImg = nullptr;
    QLabel* urlHeading = nullptr;
    QLabel* urlDescription = nullptr;
    QLabel* url = nullptr;
    QLabel* urlIcon = nullptr;
    QProgressBar* urlProgress = nullptr;

    // Shows the picture, or hides it for a link card (once, before the card
    // is first shown).
    void buildView();
    // Fetches the link's page (or takes the cached preview) and shows it.
    void loadLinkPreview();
    // Fills the card from result.
    void showLinkPreview();

Q_SIGNALS:
    // The card's content changed (a preview or one of its pictures came).
    void contentChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stopProgress();
    void fetchPicture(const QString& address, QLabel* target, int maxSide);

    LinkPreviewFetcher* m_fetcher;
    QList<quint64> m_requests;
    bool m_loaded = false;
};
