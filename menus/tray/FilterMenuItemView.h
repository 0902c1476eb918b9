#pragma once

#include "foundation/accessibility/MatchCountNotice.h"

#include <QPointer>
#include <QWidget>
#include <QWidgetAction>

class TrayClipMenu;
class QLabel;
class QLineEdit;

// The search row near the top of the status-item clip menus: a search field
// ("Type to find clip or emoji") that filters the menu it is in on every
// change of its text, with no delay. When the menu opens the field takes the
// keyboard, so the user types without clicking; Tab gives the keyboard back
// to the menu. The menu shows its first match highlighted, and Return in
// the field chooses it. A moment after the typing stops, a screen reader
// hears how many clips match ("2 clips match", "No clip matches").
class FilterMenuItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kPlaceholder = "Type to find clip or emoji";

    explicit FilterMenuItemView(const QRect& frame = QRect(0, 0, 100, 29),
                                QWidget* parent = nullptr);
    ~FilterMenuItemView() override;

    QLineEdit* queryField() const { return m_queryField; }
    QString title() const;
    void setTitle(const QString& title);

    // Sets the field's text and filters the menu with it, unless the field
    // holds that text already.
    void setQuery(const QString& text);
    // Filters the menu with the field's text.
    void fireNotification();

    // The menu that holds the row, looked up once on first use.
    TrayClipMenu* clipSetPopupMenu();

    // True once Tab has given the keyboard back to the menu (until the menu
    // opens again).
    bool hasGivenUpFocus() const { return m_gaveUpFocus; }
    void takeFocus();

    QSize sizeHint() const override;

    // The screen reader's notice of the matches, "1 clip matches", "3 clips
    // match", "No clip matches" (for tests).
    SpokenNotice* matchesNotice() const { return m_matches; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filterTextChanged(const QString& text);
    // Gives the field the keyboard as the menu opens, and has the bus hear
    // it once for this opening.
    void sayFieldHasKeyboard();
    // The clip rows the menu shows for the query; -1 when the menu or the
    // query has gone.
    int matchingClips();

    QLineEdit* m_queryField;
    QLabel* m_titleField;
    MatchCountNotice* m_matches;
    QPointer<TrayClipMenu> m_clipSetPopupMenu;
    bool m_menuLookedUp = false;
    bool m_gaveUpFocus = false;
    // Whether the bus has heard of the field's focus since the menu opened.
    bool m_focusTold = false;
    QString m_filtered;
    QSize m_frameSize;
};

// The menu item of the search row: disabled (the menu never highlights it),
// while its field stays usable.
class FilterMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    FilterMenuItem(FilterMenuItemView* view, QObject* parent);
    FilterMenuItemView* view() const { return m_view; }

protected:
    bool event(QEvent* event) override;

private:
    QPointer<FilterMenuItemView> m_view;
};
