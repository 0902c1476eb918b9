#pragma once

#include "emoji/window/EmojiPickerServices.h"
#include "emoji/window/EmojiPickerViewModel.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class BuiltinEmojiDatabase;
class EmojiCategoryBar;
class EmojiGridModel;
class EmojiGridView;
class QFrame;
class QLabel;
class QToolButton;
class SearchField;
class SkinTonePopup;

// The emoji picker window: every emoji of the emoji table in a scrolling grid
// of sections, a search field above it, the category bar and a footer naming
// the emoji clicked last. A click on an emoji with skin tones opens its
// popover; a double click on an emoji, or a click in the popover, picks it:
// the focus goes back to the application the user was in, the engine pastes
// the emoji there (or leaves it as clip 0), and it heads "FREQUENTLY USED".
// The window stays open and in front; closing it (its ✕, Escape or Ctrl+W) only
// hides it.
class EmojiWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kNoticeSuppressionTitle{
        "I understand. Do not show this message again."};

    explicit EmojiWindow(const EmojiPickerServices& services, QWidget* parent = nullptr);
    ~EmojiWindow() override;

    // Shows the window in front with the keyboard focus, marks the first
    // category and scrolls to it (to the top when there is none).
    void showWindow();
    // Empties the search field and unfolds it with the focus in it.
    void resetSearchField();
    void setCategoryImages();
    // A tap on the category bar's slot with this tag.
    void selectCategory(int tag);
    void closeBtnClicked();

    // The search field's text changed.
    void fieldTextChanged(const QString& text);
    // The search result; none shows the sections. A different one reloads
    // the grid.
    void setFilteredEmoji(const std::optional<QList<Emoji>>& emoji);
    const std::optional<QList<Emoji>>& filteredEmoji() const { return m_filteredEmoji; }

    // A single click on a grid cell: the footer names its emoji.
    void emojiClicked(const QModelIndex& index);
    // A double click: picks its emoji, and tells the user once where it went
    // when it became clip 0.
    void emojiDoubleClicked(const QModelIndex& index);
    // Picks an emoji (the grid's, or one of the popover): gives the focus
    // back, pastes, records it and rebuilds "FREQUENTLY USED".
    void pickEmoji(const Emoji& emoji, bool showNotice);
    void refreshFrequentlyUsed();

    // The database, null when the table could not be read.
    BuiltinEmojiDatabase* database() const { return m_database.get(); }
    EmojiPickerViewModel* viewModel() const { return m_viewModel.get(); }

    // The parts, for tests and the screenshots of the acceptance checks.
    EmojiGridView* collectionView = nullptr;
    EmojiGridModel* gridModel = nullptr;
    SearchField* customSearchField = nullptr;
    EmojiCategoryBar* categoryBar = nullptr;
    SkinTonePopup* popover = nullptr;
    QLabel* emojiTxt = nullptr;
    QLabel* emojiInfo = nullptr;
    QFrame* vLine = nullptr;
    QToolButton* closeButton = nullptr;
    // The cell clicked last.
    QPersistentModelIndex selectedItem;
    bool showSectionHeaders = true;

Q_SIGNALS:
    // A pick was handed to the engine (for tests).
    void emojiPicked(const QString& emoji, Clipboard::EmojiPaste outcome);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void configureCollectionView();
    void reloadData();
    void emojiPressed(const QModelIndex& index, int clickCount);
    void togglePopover(const QModelIndex& index);
    void closePopover();
    void popoverPressedOutside(const QPoint& globalPoint, quint64 timestamp);
    void showFirstUseNotice();

    EmojiPickerServices m_services;
    std::unique_ptr<BuiltinEmojiDatabase> m_database;
    std::unique_ptr<EmojiPickerViewModel> m_viewModel;
    std::optional<QList<Emoji>> m_filteredEmoji;
    QPersistentModelIndex m_popoverIndex;
    // While a press that closed the popover is handed on: its cell.
    QPersistentModelIndex m_closedByPress;
};
