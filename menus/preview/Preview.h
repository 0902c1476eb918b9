#pragma once

#include "store/model/Clip.h"

#include <QWidget>

#include <optional>

class QLabel;
class QTableWidget;
struct ClipMenuServices;
struct PreviewContent;

// The preview of one clip beside its row in the status-item clip menus: the
// clip's content drawn by its kind (text, picture, first PDF page, CSV table,
// SVG picture, list of files) above a block of information rows: the
// application it was copied from, the date and time of copying, its number
// of characters (or its resolution, or its file type), its stored size and,
// for clips of other sets than "History", its trigger.
//
// The view is built once, the first time it is shown (or when buildView()
// is called), from the clip in `item`. The information rows come at once;
// the content is read on a worker thread (files, pictures, the clip's data)
// and arrives a moment later (contentReady()). Text is always shown as text,
// never as markup.
class Preview : public QWidget {
    Q_OBJECT
public:
    explicit Preview(ClipMenuServices* services = nullptr, QWidget* parent = nullptr);
    ~Preview() override;

    // The clip; set before the view is first shown.
    std::optional<Clip> item;
    const int maxTextSize = 1500;

    // --- Outlets ---------------------------------------------------------
    QLabel* textView = nullptr;
    QLabel* imageView = nullptr;
    QLabel* applicationValueLabel = nullptr;
    QLabel* timeDateValueLabel = nullptr;
    QLabel* charLabel = nullptr;
    QLabel* charValueLabel = nullptr;
    QLabel* sizeValueLabel = nullptr;
    // Null in the preview without a trigger row.
    QLabel* triggerLabel = nullptr;
    QLabel* triggerValueLabel = nullptr;
    // Where an SVG picture shows; hidden until there is one.
    QLabel* svgView = nullptr;
    QTableWidget* csvView = nullptr;

    bool hasTriggerRow() const { return m_withTrigger; }
    // Builds the preview from `item` (once).
    void buildView();
    bool isLoaded() const { return m_loaded; }
    bool isContentReady() const { return m_contentReady; }
    // Puts worked-out content on the screen.
    void applyContent(const PreviewContent& content);

    // The date and time in the medium styles of the user's locale.
    static QString formatDate(const QDateTime& date);

Q_SIGNALS:
    void contentReady();

protected:
    Preview(bool withTrigger, ClipMenuServices* services, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void loadContent();
    void fetchRemoteSvg(const QString& address);
    void setImage(QLabel* view, const QImage& image, int maxWidth);
    // The name shown for the application the clip came from.
    QString applicationName(const QString& storedName) const;

    ClipMenuServices* m_services;
    const bool m_withTrigger;
    bool m_loaded = false;
    bool m_contentReady = false;
};

// The preview of a "History" clip: no trigger row.
class PreviewWithoutTrigLbl : public Preview {
    Q_OBJECT
public:
    explicit PreviewWithoutTrigLbl(ClipMenuServices* services = nullptr, QWidget* parent = nullptr);
};

// The preview for a clip: PreviewWithoutTrigLbl for a clip of the set named
// exactly "History", Preview for any other (also for no clip).
Preview* makePreviewFor(const std::optional<Clip>& clip, ClipMenuServices* services);
