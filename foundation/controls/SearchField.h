#pragma once

#include <QLineEdit>

class QVariantAnimation;
class SearchFieldChrome;

// A search field that folds down to its magnifier icon (26 points wide) and
// unfolds to 280 points when the icon is clicked, in 0.2 s, keeping its
// position and height. It starts folded. Unfolding focuses the field; folding
// takes the focus away. The magnifier is named by what it does: "Search"
// while the field is folded, "Clear the search" while it is open.
// Down, while something listens to downPressed(), goes there (into the list
// the field searches).
class SearchField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool isCollapsed READ isCollapsed)
public:
    static constexpr int kCollapsedWidth = 26;
    static constexpr int kExpandedWidth = 280;
    static constexpr int kAnimationMs = 200;

    explicit SearchField(QWidget* parent = nullptr);
    ~SearchField() override;

    bool isCollapsed() const { return m_isCollapsed; }
    float animationDuration = 0.2f;
    float expandedWidth = 280.0f;

    SearchFieldChrome* cell() const { return m_cell; }

    // Folds or unfolds the field.
    void toggleCollapse();
    bool isAnimating() const;

Q_SIGNALS:
    // Down was pressed in the field.
    void downPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSearchButton();
    void nameSearchButton();

    bool m_isCollapsed = true;
    SearchFieldChrome* m_cell = nullptr;
    QVariantAnimation* m_animation = nullptr;
};
