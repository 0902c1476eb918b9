#pragma once

#include <QWebEngineView>

class QKeyEvent;

// The AI chat page's web view. Ctrl+V, Ctrl+C and Ctrl+X always act on the
// page (paste, copy, cut), also while a global hot key of the program uses
// the same chord; any other key, Ctrl+Shift+V among them, is the page's own.
class AiChatView : public QWebEngineView {
    Q_OBJECT
public:
    using QWebEngineView::QWebEngineView;

    // Carries out an editing key on the page; true when it was one.
    bool handleEditShortcut(const QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
