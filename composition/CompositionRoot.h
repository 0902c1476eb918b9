#pragma once

#include <QObject>

class QMenu;
class StatusItem;
class UnixSignalWatcher;

// Builds the application's long-lived objects and wires the layers together.
class CompositionRoot : public QObject {
    Q_OBJECT
public:
    explicit CompositionRoot(QObject* parent = nullptr);
    ~CompositionRoot() override;

    void start();

private:
    UnixSignalWatcher* m_signals = nullptr;
    StatusItem* m_statusItem = nullptr;
    QMenu* m_menu = nullptr;
};
