#pragma once

#include <QWidget>

class ClipDetailPreview;
class ClipInfoBadge;
class ClipManagerState;
class DetailToolbar;

// The detail column of a clip manager window: the selected clip (the
// detail form's place), the toolbar row at its bottom and, while the badge
// switch is on, the clip-information badge over the column's bottom edge.
// It shows the window's state; its buttons report what was asked for.
class DetailColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 410;
    static constexpr int kMinHeight = 360;
    // The badge's distance from the column's bottom edge.
    static constexpr int kBadgeBottomPadding = 35;

    explicit DetailColumn(QWidget* parent = nullptr);

    // Shows the state: the clip, the badge and its switch.
    void showState(const ClipManagerState& state);

    ClipDetailPreview* preview() const { return m_preview; }
    DetailToolbar* toolbar() const { return m_toolbar; }
    ClipInfoBadge* badge() const { return m_badge; }

Q_SIGNALS:
    void badgeTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    ClipDetailPreview* m_preview;
    DetailToolbar* m_toolbar;
    ClipInfoBadge* m_badge;
};
