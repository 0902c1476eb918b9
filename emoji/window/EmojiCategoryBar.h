#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

// The bar of category slots under the emoji grid. Slots 1 to 9 are
// categories, slot 10 ("next") shows the second page with slot 12 (slot 13
// would show the same button again and stays hidden), slot 11 ("previous")
// the first page again. While the second page leads to no section that the
// first page doesn't, the bar has the first page only, without the arrow.
// A tap marks a slot with its "selected" image and names the section the
// grid scrolls to; the mark and the page stay while the window is hidden.
class EmojiCategoryBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 13;

    // What a slot shows and what a tap on it does.
    struct Slot {
        const char* image; // its unmarked image
        int markedSlot;    // the slot a tap marks
        int page;          // the page a tap shows; 0: unchanged
    };
    static const Slot& slot(int tag);
    // The section a tap on the slot goes to, by name ("FREQUENTLY USED",
    // "Smileys & People", ...): the section of the slot it marks. Empty for a
    // tag outside 1 to 13.
    static QString sectionOfSlot(int tag);
    // Whether the second page leads to a section that the first page
    // doesn't.
    static bool hasSecondPage();

    explicit EmojiCategoryBar(QWidget* parent = nullptr);

    // Slot n's button (the slot's view; its object name is "btn<n>").
    QToolButton* button(int tag) const;
    // The image a slot shows now.
    QString imageOf(int tag) const { return m_images.value(tag - 1); }
    int page() const { return m_page; }

    // Every slot shows its unmarked image.
    void setCategoryImages();
    // Marks the slot and switches the page as a tap on the tag does; returns
    // the tag of the slot marked (0 for a tag outside 1 to 13).
    int applyTap(int tag);

Q_SIGNALS:
    void toolBarItemTapped(int tag);

private:
    void setImage(int tag, const QString& name);
    void showPage(int page);

    QHash<QString, QIcon> m_imageCache;
    QList<QToolButton*> m_buttons;
    QStringList m_images;
    int m_page = 1;
};
