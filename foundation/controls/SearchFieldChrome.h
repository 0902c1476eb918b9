#pragma once

#include <QObject>
#include <QPointer>

class QPainter;
class QRect;
class QToolButton;
class SearchField;

// The parts of a SearchField around its text: the magnifier button that
// folds and unfolds the field, the cancel button that empties it, and the
// background, drawn white while colorStatus is true and clear otherwise.
class SearchFieldChrome : public QObject {
    Q_OBJECT
public:
    explicit SearchFieldChrome(SearchField* field);

    bool colorStatus = false;

    // The magnifier button.
    QToolButton* searchButton() const { return m_searchButton; }
    // Clicks the cancel button: the field's text is cleared.
    void clickCancelButton();
    // The magnifier's action: clears the text, shows the background exactly
    // when the field is about to unfold, and folds or unfolds it.
    void searchClicked();
    // A rounded rectangle (radius 3) over the whole field.
    void drawBackground(QPainter& painter, const QRect& bounds) const;

    static constexpr qreal kCornerRadius = 3;

private:
    QPointer<SearchField> m_field;
    QToolButton* m_searchButton = nullptr;
};
