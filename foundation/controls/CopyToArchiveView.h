#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// A plain view of the copy-to-archive layout: it takes the keyboard focus and
// follows the pointer over its whole area, drawing nothing of its own.
class CopyToArchiveView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ titleText WRITE setTitle)
public:
    explicit CopyToArchiveView(QWidget* parent = nullptr);

    std::optional<QString> title() const { return m_title; }
    QString titleText() const { return m_title.value_or(QString()); }
    void setTitle(const QString& title) { m_title = title; }

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    std::optional<QString> m_title;
};
