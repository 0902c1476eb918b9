#pragma once

#include "menus/common/ClipMenuServices.h"
#include "menus/common/ClipReadOnWorker.h"
#include "menus/common/TriggerTitle.h"
#include "menus/rows/TrayClipRowContent.h"
#include "store/model/Clip.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidgetAction>

#include <functional>
#include <memory>
#include <optional>

class TrayClipRowView;
class QKeyEvent;
class QMenu;
class Settings;
class SubMenu;

// One clip row of the status-item clip menus. It reads its clip once, when it
// is made, and builds its view from it: a text line, a picture, or a masked
// title for a password on the first row, behind the row number, optionally
// led by the clip's trigger title and trigger in colour. It keeps the text
// the filter and the alphabetical order compare (clipTitle), the clip's
// manual-order date, and pops up the clip's context submenu (the per-clip
// actions and "Delete") on a right click or when the row is highlighted with
// Super held.
//
// The row number is its tag (menuTag): 0 for the first clip.
class TrayClipRow : public QWidgetAction {
    Q_OBJECT
public:
    using Content = std::shared_ptr<TrayClipRowContent>;

    // initWithClip: the row for the clip, read now.
    TrayClipRow(const Clip& clip, int tag, ClipMenuServices& services, QObject* parent = nullptr);
    // initWithClipAndColor: the same with a background colour.
    TrayClipRow(const Clip& clip, int tag, const QColor& background, ClipMenuServices& services,
                QObject* parent = nullptr);
    // A row from content read before (by a worker, or by another row of the
    // same clip).
    TrayClipRow(const Clip& clip, int tag, const QColor& background, Content content,
                ClipMenuServices& services, QObject* parent = nullptr);
    ~TrayClipRow() override;

    // --- Fields ---------------------------------------------------------
    bool isImage = false;
    std::optional<Clip> clip;
    QString value;
    QColor bgColor = Qt::transparent;
    bool isShowImgPreview = false;
    QString clipTitle;
    QDateTime dragSortOrder = QDateTime::currentDateTime();
    bool skipNextHighlight = false;
    // The item's own title (the clip's stored title for text and file rows).
    QString title() const { return m_title; }
    ClipActionTarget menuActionHelper;

    int tag() const;
    // Gives the row a new number: its tag and the number label.
    void setTag(int tag, const QString& label);
    TrayClipRowView* view() const { return m_view; }
    const Content& content() const { return m_content; }
    // Shows the content read on a worker in place of the provisional one
    // the row was made with (TrayClipRowContent::provisionalOf()).
    void showContent(const Content& content);
    ClipMenuServices& services() const { return m_services; }

    // The trigger texts and the row text as the row shows them, or none when
    // no trigger text shows.
    std::optional<TriggerTitle> previewTitle() const;
    // Fills the context submenu and pops it up at the mouse.
    void showContextMenu();
    // The same from the keyboard (or a screen reader): the submenu opens
    // beside the row with its first item highlighted.
    void showContextMenuBesideRow();
    // Return or Enter on a highlighted clip row of the menu chooses it as a
    // click does; the Menu key or Shift+F10 opens its context submenu.
    // False when the key is none of these or no clip row is highlighted.
    static bool handleRowKey(QMenu* menu, const QKeyEvent* event);
    // The context submenu, filled but not shown (empty when the clip's data
    // can't be read); owned by parent.
    SubMenu* makeContextSubmenu(QWidget* parent);
    // The row text up to the first line break, cut where it gets wider than
    // "ClipsMaxWidth".
    QString fittedTitle() const;
    // A new row for the same clip and number, with this row's colour.
    TrayClipRow* copy(QObject* parent) const;
    // Deletes the clip of the row.
    void deleteClicked();
    // The row whose context submenu the menu is, while that row exists.
    static TrayClipRow* ownerOfSubmenu(const QMenu* menu);

    // The text a Ctrl-click pastes: the clip's whole text.
    QString fullText() const;
    // Hands what `make` works out of the whole text to `use`: at once, or,
    // when the row does not keep the text (a text of megabytes), on the GUI
    // thread once a worker has read the text and `make` has run there. `use`
    // may run after the row is gone.
    template <typename Result>
    void withFullText(std::function<Result(const QString&)> make,
                      std::function<void(const Result&)> use) const
    {
        if (!m_content || !m_content->textDropped || !clip || !clip->isStored() ||
            !m_services.openReader) {
            use(make(fullText()));
            return;
        }
        ClipReadOnWorker::read<Result>(
            m_services.openReader, clip->id(),
            [make = std::move(make)](const std::optional<Clip>& stored) {
                return make(stored
                                ? TrayClipRowContent::wholeText(*stored, stored->clipDictionary())
                                : QString());
            },
            std::move(use));
    }
    // The text a row of this clip would compare with a filter (its
    // clipTitle), worked out without making the row.
    static QString filterText(const Clip& clip, const TrayClipRowContent& content,
                              const Settings& settings);
    // The clip's data dictionary: kept with the row, or read again when it
    // was too large to keep.
    ClipDictionary clipDictionary() const;
    // The whole picture of a clip's data: its bitmap, else the picture of
    // the representation of that type (a PDF's first page, an SVG drawing).
    static QImage wholePicture(const ClipDictionary& dictionary, const QString& pictureType);

private:
    void configure();
    void applyPicture();
    bool fillActionTarget();
    void fillSubmenu(SubMenu* submenu);
    // Fills the context submenu and makes it the row's submenu; null when
    // the clip's data can't be read.
    SubMenu* attachContextMenu();

    ClipMenuServices& m_services;
    Content m_content;
    TrayClipRowView* m_view = nullptr;
    QString m_title;
};
