#pragma once

#include "FakeStoreSync.h"
#include "platform/core/Alert.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/controller/ClipsDBController.h"
#include "store/persistence/CoreDataStack.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeWorkspace.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class StoreConnection;

// A fresh store in a folder of its own for every test, with the services
// the controller needs (settings, notification hub, alerts answered by a
// fake, a fake desktop) and a record of what it posted and printed.
class StoreTestFixture : public ::testing::Test {
public:
    // Copies as the clipboard engine hands them over.
    static ClipData textCopy(const QString& text,
                             const QString& clipset = QStringLiteral("History"));
    static ClipData imageCopy(int pngBytes, char fill = 'i');
    static ClipDictionary textDictionary(const QString& text);

protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the controller and the stack and opens them again on the same
    // folder (a restart of the program).
    void reopen();
    void closeStore();
    void openStore();

    // Settings as a first run writes them.
    void writeFirstRunSettings();

    Clipsets setNamed(const QString& name);
    std::vector<ClipsDB> clipsOf(const QString& setName, ClipOrder order = ClipOrder::newestFirst);
    QStringList textsOf(const QString& setName);

    // Makes every statement of the given kind ("INSERT", "UPDATE", "DELETE")
    // on the table fail, through a trigger added by a second connection.
    void injectFailure(const QString& table, const QString& event);
    void clearInjectedFailures();
    // Runs SQL on a second connection of the store file (a hand edit).
    void runSql(const QString& sql);

    void goOnline(bool withClipsetCache = true);
    void goOffline();

    QStringList takePosted();
    bool printed(const QString& fragment) const;

    QTemporaryDir folder;
    QString storeFolder;
    std::unique_ptr<UserDefaults> defaults;
    NotificationCenter notifications;
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    FakeWorkspace workspace;
    std::unique_ptr<CoreDataStack> stack;
    std::unique_ptr<ClipsDBController> store;
    std::shared_ptr<FakeStoreSync> sync;
    int unrecoverableFailures = 0;

    // "Channel" or "Channel:object", in posting order.
    QStringList posted;
    QObject observerOwner;
};

// Everything printed through Qt's message handler while a test runs.
QStringList& consoleLines();
