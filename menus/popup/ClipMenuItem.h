#pragma once

#include "store/model/ClipDictionary.h"
#include "store/model/ClipsDB.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QWidgetAction>

#include <functional>
#include <optional>

class ClipMenuItemView;
struct ClipMenuServices;

// One clip row of the pop-up paste menu ("Paste From Clip Set"). Made from
// one stored clip, it decides what row the clip gives (text, link, picture,
// a masked password, or one of two rows for content copied from a web
// document), builds the row's view with its title, number, thumbnail and
// the colours of the trigger texts, keeps the clip's identity and data for
// the row's actions, and prepares the picture the row's preview card shows.
// A clip whose data gives no row is reported through isValidClip; such an
// item has no view and is left out of the menu (its clip stays in the store).
class ClipMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    static constexpr const char* kTextAndImageTitle = "** contains text & image from google doc **";
    static constexpr const char* kImageTitle = "** contains image from google doc **";
    // Extra width of a row beyond the clip-width setting.
    static constexpr int kExtraWidth = 120;
    static constexpr int kMaxLinkText = 500;
    static constexpr int kMaxPreviewText = 5000;
    static constexpr int kPreviewSide = 184;

    // initWithClip: the row of a clip at the given index of its set, whose
    // set has the given number.
    ClipMenuItem(const ClipsDB& clip, int index, int setNumber, ClipMenuServices& services,
                 QObject* parent = nullptr);
    ~ClipMenuItem() override;

    // --- Fields ---------------------------------------------------------
    QList<std::function<void(ClipMenuItem*)>> onSelected;
    ClipMenuItemView* menuItemView() const { return m_view; }
    int index = 0;
    QImage actImage;
    QColor bgColor = Qt::transparent;
    QString itemType = QStringLiteral("Text");
    bool isValidClip = true;
    std::optional<ClipDictionary> clipDict;
    std::optional<QString> clipAttr;
    std::optional<QString> category;
    std::optional<QDateTime> createdDate;
    qint64 hashKey = 0;
    qint64 clipId = 0;
    QString clipsetName = QStringLiteral("History");
    QDateTime dragSortOrder = QDateTime::currentDateTime();
    QString clipText;
    // The whole link of a link row.
    QString linkText;
    // The item's own title (" " when a case sets none).
    QString title() const { return m_title; }
    // The number label ("3" in "History", "2.3" in the second set).
    QString numberLabel() const { return m_numberLabel; }
    // The clip's whole text as a reader sees it: the characters of rich
    // text, never its RTF or HTML markup (clipAttr keeps the source the row
    // was made from); the whole link of a row made from a link alone.
    QString plainText() const;

    // Renders the text into the row's preview picture (any thread).
    static QImage renderTextPreview(const QString& text, bool darkAppearance);
    // The text cleaned for a title: trimmed, then cut in the middle to 40
    // characters.
    static QString cleanedTitle(const QString& text);

    // Runs the onSelected handlers.
    void onSelect();

private:
    void build(const ClipsDB& clip, int setNumber);
    bool makeImageRow(const QByteArray& data);
    void makeTextRow(const QString& title, const QString& shown, bool colourTriggers,
                     bool previewOn, const QString& previewText);
    void makeLinkRow(const QString& linkText);
    void finishRow();
    void renderPreviewLater(const QString& text);

    ClipMenuServices& m_services;
    ClipMenuItemView* m_view = nullptr;
    QString m_title = QStringLiteral(" ");
    QString m_numberLabel;
    QString m_triggerTitle;
    QString m_trigger;
    bool m_showTitle = false;
    bool m_showTrigger = false;
    enum class TextSource { Plain, Rtf, Html };
    TextSource m_attrSource = TextSource::Plain;
    // The text of a copy from a web document that the row shows by a fixed
    // title.
    QString m_documentText;
};
