#pragma once

#include "menus/common/ClipMenuServices.h"

#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TrayClipRow;
class FilterMenuItemView;
class PreviewPopup;
class PreviewPanel;

// The menu class of the two clip menus of the status item: the main menu
// (the clips of "History" under eight fixed items) and the favourites menu
// (three fixed items). The main controller fills them; this class does what
// the menu does while it is open:
//  - it records every item added to it, so the filter row can hide rows and
//    bring them back (clear() would delete them);
//  - it keeps the rows' own highlight in step with the menu's highlighted
//    item, and shows a preview of the highlighted clip beside its row in a
//    panel that never takes the keyboard or the pointer;
//  - highlighting a row with Super held opens the row's context submenu;
//  - reaching the last row of the main menu asks for the next page;
//  - typed letters go to the filter row, never to the menu's own
//    type-ahead; while a query narrows the menu and nothing else is
//    highlighted, its first match shows highlighted and Return chooses it
//    (the filter row keeps the keyboard); from the filter row, Down and Up
//    go to the first and the last row under it;
//  - on closing it clears the filter, gives back the menu hot key and runs
//    the paste a row click queued, 0.2 s later.
// Tall menus scroll instead of splitting into columns, and changes made
// while the menu is open are laid out once per batch.
class TrayClipMenu : public QMenu {
    Q_OBJECT
public:
    // The fixed items above the rows of the main menu; the first page of
    // 100 rows makes 108 items, and the next page is asked for only once
    // the menu holds more than 106.
    static constexpr int kMainHeadItems = 8;
    static constexpr int kFavoritesHeadItems = 3;
    static constexpr int kPagingThreshold = 106;
    // Where the "Clip Sets" item stands among the recorded items.
    static constexpr int kClipSetsIndex = 5;

    explicit TrayClipMenu(ClipMenuServices& services,
                          const QString& title = QStringLiteral("Tessarine"),
                          QWidget* parent = nullptr);
    ~TrayClipMenu() override;

    // --- Fields ---------------------------------------------------------
    // Called in order when the last row is highlighted and rows are missing
    // (the main controller loads the next page).
    QList<std::function<void()>> onMenuItemHighlighted;
    PreviewPopup* previewController() const { return m_previewController.get(); }
    QPointer<TrayClipRow> previousHighlightedItem;
    // Every item added since the main controller last emptied the menu, in
    // order.
    QList<QAction*> allItems() const;
    PreviewPanel* tooltip() const { return m_tooltip.get(); }

    // Adds the search row (tag -3), recorded like any item.
    QAction* addFilterItem();
    FilterMenuItemView* filterRow() const;

    // Rebuilds the visible items for a query; the empty query restores every
    // recorded item.
    void filterItems(const QString& query);

    // Shows the highlight on the highlighted row, or the first highlightable
    // one, and highlights it.
    void resetHighlight();
    void highlightFirstItem(QAction* item);

    // --- The menu's delegate -------------------------------------------
    void menuAboutToShow();
    void itemHighlighted(QAction* item);
    void menuClosed();

    // The menu's highlighted item as this class last saw it.
    QAction* highlightedItem() const { return m_highlighted; }
    // The first row a query matches, shown highlighted while nothing else
    // is; Return chooses it. Null without a query or a match.
    QAction* firstMatch() const { return m_firstMatch; }

    // Groups changes made while the menu is open into one layout.
    void beginChanges();
    void endChanges();

Q_SIGNALS:
    // After every filter pass (for tests and benchmarks).
    void filtered(const QString& query);
    // The highlighted item changed (null: none).
    void highlightChanged(QAction* item);

protected:
    void actionEvent(QActionEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

public:
    QSize sizeHint() const override;

private:
    bool keepsItem(QAction* item, const QString& query) const;
    // The first clip row under the filter row, for a query; null without one.
    QAction* findFirstMatch(const QString& query) const;
    // Return while nothing is highlighted chooses the first match; false
    // when there is none.
    bool chooseFirstMatch(const QKeyEvent* event);
    // The row Down (or Up) reaches from the filter row; null when the
    // keyboard is not there.
    QAction* rowFromFilter(bool down) const;
    // The items the keyboard reaches under the filter row, in the menu's
    // order, and the clip rows among them: a query's matches, the first of
    // which both Down reaches and Return chooses. None without the row.
    QList<QAction*> itemsUnderFilter() const;
    QList<QAction*> clipRowsUnderFilter() const;
    bool isInFirstRun(QAction* item) const;
    void restoreRecordedItems();
    void removeFilterItems();
    void filterFavorites(const QString& query);
    void filterMain(const QString& query);
    // The clip rows of the main menu, every page loaded so far.
    QList<QAction*> loadedRows() const;
    // Rows for the main menu's clips past its loaded rows that match the
    // query, made for this opening.
    QList<QAction*> rowsAheadMatching(const QString& query, const QList<QAction*>& loaded);
    void syncHighlight();
    void hidePreview();
    void showPreview(TrayClipRow* row);
    void recolourRows(QAction* highlighted);
    void layoutWhileOpen();
    void scheduleLayout();
    void setActiveActionSilently(QAction* item);
    void dropScrollArrows();
    void scrollToTopSilently();
    int openedMenuType() const;

    ClipMenuServices& m_services;
    QList<QPointer<QAction>> m_allItems;
    // Items the filter added (not recorded); removed by the next filter.
    QList<QPointer<QAction>> m_filterItems;
    // Rows the filter made for a clip-set row, kept while the menu is open.
    QHash<QAction*, QPointer<QAction>> m_filterRows;
    // The main menu's clips past its loaded rows, each with its row number
    // and the text the filter compares: read on the first search of an
    // opening, and the rows made for those that matched.
    struct ClipAhead {
        Clip clip;
        int number = 0;
        QString text;
    };
    std::optional<QList<ClipAhead>> m_clipsAhead;
    QHash<qint64, QPointer<QAction>> m_rowsAhead;
    std::unique_ptr<PreviewPopup> m_previewController;
    std::unique_ptr<PreviewPanel> m_tooltip;
    QPointer<QAction> m_highlighted;
    QPointer<QAction> m_firstMatch;
    QPointer<QAction> m_filterItem;
    int m_recordingOff = 0;
    int m_changes = 0;
    bool m_layoutPending = false;
    bool m_deferLayout = false;
    bool m_silent = false;
    // True while a key is handed to the filter row's field.
    bool m_keyAtFilter = false;
    // QMenu may hold scroll arrows of a taller self: set at each opening and
    // while the menu is taller than the screen, cleared once they are dropped.
    bool m_mayHaveScrollArrows = false;
};
