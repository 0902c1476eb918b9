#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Pasteboard;

// The process's private named pasteboards, created on first use and kept for
// the life of this object. Every caller asking for one name gets the same
// pasteboard.
class NamedPasteboards : public QObject {
    Q_OBJECT
public:
    explicit NamedPasteboards(QObject* parent = nullptr);
    ~NamedPasteboards() override;

    Pasteboard* pasteboard(const QString& name);

private:
    QHash<QString, Pasteboard*> m_pasteboards;
};
