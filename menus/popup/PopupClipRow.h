#pragma once

#include "menus/popup/PopupClipRowContent.h"
#include "store/model/Clip.h"
#include "store/model/ClipDictionary.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QWidgetAction>

#include <functional>
#include <memory>
#include <optional>

class PopupClipRowView;
struct ClipMenuServices;

// One clip row of the pop-up paste menu ("Paste From Clip Set"). Made from
// one stored clip, it decides what row the clip gives (text, link, picture,
// a masked password, or one of two rows for content copied from a web
// document), builds the row's view with its title, number, thumbnail and
// the colours of the trigger texts, keeps the clip's identity and data for
// the row's actions, and prepares the picture the row's preview card shows.
// A clip whose data gives no row is reported through isValidClip; such an
// item has no view and is left out of the menu (its clip stays in the store).
//
// A picture is never decoded whole on the GUI thread: the row shows its
// thumbnail, and prepares its preview, once a worker has decoded them at
// those sizes (or at once, from content read ahead).
class PopupClipRow : public QWidgetAction {
    Q_OBJECT
public:
    using Content = std::shared_ptr<const PopupClipRowContent>;
    static constexpr const char* kTextAndImageTitle = PopupClipRowContent::kTextAndImageTitle;
    static constexpr const char* kImageTitle = PopupClipRowContent::kImageTitle;
    // Extra width of a row beyond the clip-width setting.
    static constexpr int kExtraWidth = 120;
    static constexpr int kMaxLinkText = 500;
    static constexpr int kMaxPreviewText = PopupClipRowContent::kMaxPreviewText;
    static constexpr int kPreviewSide = 184;

    // initWithClip: the row of a clip at the given index of its set, whose
    // set has the given number; its content is read from the clip now.
    PopupClipRow(const Clip& clip, int index, int setNumber, ClipMenuServices& services,
                 QObject* parent = nullptr);
    // The same row made from content read before (away from the GUI thread).
    PopupClipRow(const Clip& clip, int index, int setNumber, ClipMenuServices& services,
                 Content content, QObject* parent = nullptr);
    // Reads a clip's row content on the GUI thread: its data dictionary is
    // decoded, its picture is not.
    static Content readContent(const Clip& clip, const ClipMenuServices& services);
    ~PopupClipRow() override;

    // --- Fields ---------------------------------------------------------
    QList<std::function<void(PopupClipRow*)>> onSelected;
    PopupClipRowView* menuItemView() const { return m_view; }
    int index = 0;
    // The picture of the row's preview card: a text rendered, or a picture
    // fitted into 400 x 400 (never the whole picture).
    QImage actImage;
    QColor bgColor = Qt::transparent;
    QString itemType = QStringLiteral("Text");
    bool isValidClip = true;
    // The data dictionary when the row keeps it (see clipDictionary()).
    std::optional<ClipDictionary> clipDict;
    std::optional<QString> clipAttr;
    std::optional<QString> category;
    std::optional<QDateTime> createdDate;
    qint64 hashKey = 0;
    qint64 clipId = 0;
    QString clipSetName = QStringLiteral("History");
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
    // The clip's data dictionary: the one kept with the row, else (a large
    // picture's) read again from the store; empty when there is none.
    ClipDictionary clipDictionary() const;
    const Content& content() const { return m_content; }
    // The size of a picture row's whole picture, once it has been decoded.
    QSize pictureSize() const { return m_pictureSize; }

    // Renders the text into the row's preview picture (any thread).
    static QImage renderTextPreview(const QString& text, bool darkAppearance);

    // Runs the onSelected handlers.
    void onSelect();
    // Shows the picture of a picture row once it has been decoded (its
    // thumbnail, and its preview when previews are on).
    void showPicture(const PopupClipRowContent& decoded);

private:
    void build(const Clip& clip, int setNumber);
    void makeImageRow();
    void makeTextRow(const QString& shown, bool colourTriggers, bool previewOn,
                     const QString& previewText);
    void makeLinkRow(const QString& linkText);
    void finishRow();
    void renderPreviewLater(const QString& text);

    ClipMenuServices& m_services;
    Content m_content;
    PopupClipRowView* m_view = nullptr;
    QString m_title = QStringLiteral(" ");
    QString m_numberLabel;
    QString m_triggerTitle;
    QString m_trigger;
    bool m_showTitle = false;
    bool m_showTrigger = false;
    QSize m_pictureSize;
};
