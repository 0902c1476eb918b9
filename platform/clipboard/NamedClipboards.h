#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class SystemClipboard;

// The process's private named pasteboards, created on first use and kept for
// the life of this object. Every caller asking for one name gets the same
// pasteboard.
class NamedClipboards : public QObject {
    Q_OBJECT
public:
    explicit NamedClipboards(QObject* parent = nullptr);
    ~NamedClipboards() override;

    SystemClipboard* systemClipboard(const QString& name);

private:
    QHash<QString, SystemClipboard*> m_clipboards;
};
