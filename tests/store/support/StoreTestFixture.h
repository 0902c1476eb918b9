#pragma once

#include "ConsoleCapture.h"
#include "FakeStoreSync.h"
#include "StoreServices.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class StoreConnection;

// A fresh store in a folder of its own for every test, with the services
// the controller needs (settings, the store's change signals, alerts answered
// by a fake, a fake desktop) and a record of the signals it emitted (by name)
// and of what it printed.
class StoreTestFixture : public ::testing::Test, protected StoreServices {
public:
    // Copies as the clipboard engine hands them over.
    static ClipData textCopy(const QString& text,
                             const QString& clipSet = QStringLiteral("History"));
    static ClipData imageCopy(int pngBytes, char fill = 'i');
    static ClipDictionary textDictionary(const QString& text);

    ~StoreTestFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the controller and the stack and opens them again on the same
    // folder (a restart of the program).
    void reopen();
    // Opens the store; what opening it posted is forgotten.
    void openStore();

    // Settings as a first run writes them.
    void writeFirstRunSettings();

    // Makes every statement of the given kind ("INSERT", "UPDATE", "DELETE")
    // on the table fail, through a trigger added by a second connection.
    void injectFailure(const QString& table, const QString& event);
    void clearInjectedFailures();
    // Runs SQL on a second connection of the store file (a hand edit).
    void runSql(const QString& sql);

    void goOnline(bool withClipSetCache = true);
    void goOffline();

    QStringList takePosted();
    // Everything printed through Qt's message handler while the test runs.
    QStringList consoleLines() const;
    bool printed(const QString& fragment) const;

    QTemporaryDir folder;
    std::shared_ptr<FakeStoreSync> sync;
    int unrecoverableFailures = 0;

    // The store's signals by name, in emitting order.
    QStringList posted;
    // The set and the clip of each clipAdded() and clipDeleted(), in order.
    struct Announced {
        QString signal;
        QString clipSetName;
        Clip clip;
    };
    QList<Announced> announced;
    QObject observerOwner;
    std::unique_ptr<ConsoleCapture> console;
};
