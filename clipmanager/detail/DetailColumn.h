#pragma once

#include <QWidget>

class ClipDetailActions;
class ClipDetailForm;
class ClipDetailPreview;
class ClipInfoBadge;
class ClipManagerState;
class ClipTextEditor;
class DetailToolbar;
class PdfPageView;
class QLabel;
class QStackedWidget;
struct ClipManagerServices;

// The detail column of a clip manager window: the trigger form (not for
// "History"), the selected clip in the viewer of its kind (its picture, the
// SVG, PDF or CSV viewer, else the text editor), the toolbar row at its
// bottom and, while the badge switch is on, the clip-information badge over
// the column's bottom edge. It shows the window's state; the form's and the
// editor's changes go to the detail actions, the buttons report what was
// asked for.
class DetailColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 410;
    static constexpr int kMinHeight = 360;
    // The badge's distance from the column's bottom edge.
    static constexpr int kBadgeBottomPadding = 35;

    DetailColumn(ClipManagerState& state, const ClipManagerServices& services,
                 ClipDetailActions& actions, QWidget* parent = nullptr);
    ~DetailColumn() override;

    // Shows the state: the form, the clip, the badge and its switch.
    void showState(const ClipManagerState& state);

    ClipDetailForm* form() const { return m_form; }
    ClipDetailPreview* preview() const { return m_preview; }
    ClipTextEditor* editor() const { return m_editor; }
    PdfPageView* pdfView() const { return m_pdf; }
    QLabel* csvMissing() const { return m_csvMissing; }
    // The widget the viewer stack shows now.
    QWidget* currentViewer() const;
    DetailToolbar* toolbar() const { return m_toolbar; }
    ClipInfoBadge* badge() const { return m_badge; }

Q_SIGNALS:
    void badgeTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();
    void showViewer(const ClipManagerState& state);
    // The editors layer's viewer for the kind and content, made anew only
    // when either changed; null when it has none.
    QWidget* providedViewer(const QString& kind, const QString& content);
    // Puts what the editor holds into the state (before a save reads it).
    void flushEdit();

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipDetailActions& m_actions;
    ClipDetailForm* m_form;
    QWidget* m_formDivider;
    QStackedWidget* m_viewers;
    ClipDetailPreview* m_preview;
    ClipTextEditor* m_editor;
    PdfPageView* m_pdf;
    QLabel* m_csvMissing;
    QWidget* m_provided = nullptr;
    QString m_providedKind;
    QString m_providedContent;
    DetailToolbar* m_toolbar;
    ClipInfoBadge* m_badge;
};
