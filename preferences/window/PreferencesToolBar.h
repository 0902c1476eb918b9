#pragma once

#include <QWidget>

#include <array>

class QToolButton;

// The strip of pane buttons along the top of the preferences window, one per
// pane in toolbar order, each an icon over its label. A button acts as it is
// pressed, not when it is released. The selected pane's icon and label are
// blue, the others grey; a pane that isn't there has its button disabled.
//
// From the keyboard the strip is one stop of the Tab order, on the selected
// pane's button, as a row of tabs is: Left and Right (Up and Down) select the
// pane before or after it, Home and End the first and the last one, each
// taking the keyboard with it. On the accessibility bus it is a list of page
// tabs (AccessiblePaneButton).
class PreferencesToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 10;

    explicit PreferencesToolBar(QWidget* parent = nullptr);
    ~PreferencesToolBar() override;

    void setPaneAvailable(int index, bool available);
    // Shows the pane as the selected one (every other as not selected).
    void select(int index);
    int selected() const { return m_selected; }
    QToolButton* button(int index) const;
    // The pane `steps` buttons away from the selected one among those there
    // are (negative: before it), or -1 when there is none that far. With
    // `wrap`, going past either end goes on from the other.
    int neighbour(int steps, bool wrap) const;

Q_SIGNALS:
    void paneRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void forgetStalePointer(QToolButton* button);

    std::array<QToolButton*, kButtonCount> m_buttons{};
    int m_selected = -1;
};
