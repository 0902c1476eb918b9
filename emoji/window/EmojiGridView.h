#pragma once

#include <QAbstractScrollArea>
#include <QModelIndex>
#include <QPersistentModelIndex>

#include <memory>
#include <optional>

class EmojiGlyphCache;
class EmojiGridModel;

// The emoji grid: the sections of an EmojiGridModel one below the other, each
// under a header with its title in upper case, its emoji in 40-point cells
// filling rows left to right. Painted by hand, only what is visible, from
// pictures of the glyphs kept in a cache. Tab brings the keyboard to it;
// its accessible interface is AccessibleEmojiGrid.
class EmojiGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCellSize = 40;
    static constexpr int kInterItemSpacing = 1;
    static constexpr int kLineSpacing = 5;
    static constexpr int kInsetTop = 5;
    static constexpr int kInsetLeft = 5;
    static constexpr int kInsetBottom = 5;
    static constexpr int kInsetRight = 15;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kGlyphPixelSize = 29;

    explicit EmojiGridView(QWidget* parent = nullptr);
    ~EmojiGridView() override;

    void setModel(EmojiGridModel* model);
    EmojiGridModel* model() const { return m_model; }

    // Section headers are kHeaderHeight high while shown, else absent.
    void setShowSectionHeaders(bool show);
    bool showSectionHeaders() const { return m_showHeaders; }

    // The cell highlighted as the last one clicked.
    void setSelectedIndex(const QModelIndex& index);
    QModelIndex selectedIndex() const { return m_selected; }

    // The top of a section's header in content coordinates; none when there
    // is no such section.
    std::optional<int> sectionHeaderTop(int section) const;
    // Scrolls so the section's header is at the top (as far as the content
    // allows); false when there is no such section.
    bool scrollToSection(int section);
    // A cell's rectangle in the viewport's coordinates; empty when invalid.
    QRect visualRect(const QModelIndex& index) const;
    // The emoji under a point of the viewport; invalid when none.
    QModelIndex indexAt(const QPoint& point) const;
    int columnCount() const { return m_columns; }
    // A press at a point of the viewport at a time of the window system, as
    // a mouse press there (the second of a double click when doubleClick);
    // also for presses another window took.
    void pressAt(const QPoint& point, quint64 timestamp, bool doubleClick);
    int contentHeight() const { return m_contentHeight; }

    // The grid read as one list, as a screen reader reads it: each
    // section's title (while the headers show) followed by its emoji.
    struct ListEntry {
        int section = -1;
        int item = -1; // -1: the section's title
    };
    int listLength() const;
    ListEntry listEntry(int position) const;
    // The position of an emoji in that list; -1 when it is not there.
    int listPosition(const QModelIndex& index) const;
    // A section title's rectangle in the viewport's coordinates; empty
    // while the headers do not show.
    QRect headerRect(int section) const;
    // Changes whenever the content is replaced (a search, a new model).
    quint64 contentGeneration() const { return m_generation; }
    // A press on an emoji, as the pointer gives it (2: a double click,
    // which picks it).
    void pressEmoji(const QModelIndex& index, int clickCount);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A mouse press on an emoji: 1 for a single press, 2 for the second of a
    // double click, 3 and more for further ones.
    void emojiPressed(const QModelIndex& index, int clickCount);
    // The content moved (by the user or by scrollToSection()).
    void scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The arrow keys move the highlighted emoji, Return picks it, Space
    // chooses it as a click does (its skin tones, when it has them).
    void keyPressEvent(QKeyEvent* event) override;
    // The highlighted emoji (the first when none is) is told to a screen
    // reader as the focus.
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct SectionLayout {
        int headerTop = 0;
        int itemsTop = 0;
        int rows = 0;
        int bottom = 0;
    };
    void relayout();
    QRect cellRect(int section, int item) const; // content coordinates
    int itemCount(int section) const;
    // The emoji the arrow key reaches from the highlighted one (the first
    // emoji when none is highlighted); invalid at the ends.
    QModelIndex neighbour(int key) const;
    void announceHighlight();

    EmojiGridModel* m_model = nullptr;
    std::unique_ptr<EmojiGlyphCache> m_glyphs;
    QList<SectionLayout> m_layout;
    int m_columns = 1;
    int m_contentHeight = 0;
    bool m_showHeaders = true;
    QPersistentModelIndex m_selected;
    // The last press, to tell double clicks (also one that reaches the grid
    // after a popover closed on its first half).
    QPersistentModelIndex m_lastPressIndex;
    quint64 m_lastPressTimestamp = 0;
    bool m_lastPressValid = false;
    int m_clickCount = 0;
    quint64 m_generation = 0;
};
