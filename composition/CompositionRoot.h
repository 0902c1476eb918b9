#pragma once

#include <QObject>

#include <memory>

// Builds the application's long-lived objects and wires the layers together:
// the platform services, the store, the clipboard engine and the shell.
class CompositionRoot : public QObject {
    Q_OBJECT
public:
    explicit CompositionRoot(QObject* parent = nullptr);
    ~CompositionRoot() override;

    // Starts the program. Returns -1 when it runs on (enter the event loop),
    // else the exit code to end with at once (a second copy of the program).
    int start();
    // Whether the program was asked to end (SIGTERM, SIGINT) while it started.
    bool endRequested() const;

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};
