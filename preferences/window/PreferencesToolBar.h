#pragma once

#include <QWidget>

#include <array>

class QToolButton;

// The strip of pane buttons along the top of the preferences window, one per
// pane in toolbar order, each an icon over its label. A button acts as it is
// pressed, not when it is released. The selected pane's icon and label are
// blue, the others grey; a pane that isn't there has its button disabled.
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

Q_SIGNALS:
    void paneRequested(int index);

private:
    static void forgetStalePointer(QToolButton* button);

    std::array<QToolButton*, kButtonCount> m_buttons{};
    int m_selected = -1;
};
