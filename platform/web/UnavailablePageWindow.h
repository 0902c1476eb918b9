#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Stands in for a window of the web helper that couldn't be shown: the
// window's title and a line saying why there is no page. Closing it hides it.
class UnavailablePageWindow : public QWidget {
    Q_OBJECT
public:
    UnavailablePageWindow(const QString& title, const QString& text, QWidget* parent = nullptr);

    void showInFront();
    QString text() const;

private:
    QLabel* m_text;
};
