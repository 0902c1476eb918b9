#pragma once

#include <QPointer>
#include <QWidget>

// The background of the preview panel: a rounded rectangle in the window
// colour with an arrow on its right side that points at the row.
class PreviewPanelBackground : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanelBackground(QWidget* parent = nullptr);

    qreal arrowSize = 10;
    qreal cornerRadius = 8;
    // Where the arrow starts, in the view's coordinates (set before each
    // showing).
    QPointF anchorPoint;

    // The outline: corners of cornerRadius, the arrow at anchorPoint.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The floating panel beside the highlighted row of an open clip menu that
// shows the row's preview. It never takes the keyboard or the pointer: the
// menu keeps both while the panel shows, and the panel lets every click
// through. Each clip menu owns one.
class PreviewPanel {
public:
    // The room the arrow takes on the panel's right side.
    static constexpr int kArrowRoom = 10;

    PreviewPanel();
    ~PreviewPanel();
    PreviewPanel(const PreviewPanel&) = delete;
    PreviewPanel& operator=(const PreviewPanel&) = delete;

    // The view shown next; the controller owns it (the previous one goes).
    QWidget* contentWidget() const { return m_content; }
    void setContentWidget(QWidget* content);

    // The panel, made on first use; hidden until show().
    QWidget* panel();
    PreviewPanelBackground* tooltipBackground() const { return m_background; }

    // Puts the content view into the panel (nothing without one).
    void setContent();
    // Places the panel beside the row and shows it without making it active.
    void show(QWidget* rowView);
    void hide();
    bool isShown() const;

private:
    QPointer<QWidget> m_panel;
    PreviewPanelBackground* m_background = nullptr;
    QPointer<QWidget> m_content;
};
