#pragma once

#include <QWidget>

#include <memory>

class QWindow;

// A page the helper draws inside a window of the program: a window of the
// helper made a child of the program's native window, so no window manager
// sees it and it goes where that window goes. Without such a window (the
// program runs off X11), the page is shown as a window of its own.
class EmbeddedPage : public QWidget {
    Q_OBJECT
public:
    // `content` becomes the page's; `host` is the program's window.
    EmbeddedPage(QWidget* content, WId host, const QSize& size);
    ~EmbeddedPage() override;

    QWidget* content() const { return m_content; }
    void setPageSize(const QSize& size);

protected:
    bool event(QEvent* event) override;

private:
    void moveIntoHost();

    QWidget* m_content;
    std::unique_ptr<QWindow> m_host;
};
