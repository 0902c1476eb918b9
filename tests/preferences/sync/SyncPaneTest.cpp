// The Sync pane: the confirmed sync switch, the shared-link days field, the
// servers' addresses (refused when unusable or holding a password) and
// their secrets, which go into the keyring and nowhere else.

#include "PreferencesDesktop.h"

#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/drive/ShareServerSecrets.h"
#include "preferences/sync/KeyringSecretField.h"
#include "preferences/sync/ShareDaysValidator.h"
#include "preferences/sync/SyncPane.h"
#include "tests/fakes/FakeSecretStore.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class SyncPaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    static inline const QString kDefaultSyncFolder =
        QStringLiteral("/home/someone/.local/share/Tessarine/Cloud");

    SyncPane& pane(bool withKeyring = true)
    {
        if (!m_pane) {
            SyncPaneServices services{{settings, guiUpdates, alert, desktopApps, systemClipboard}};
            services.secrets = withKeyring ? &keyring : nullptr;
            services.cloudSync.start = [this] { syncCalls << "start"; };
            services.cloudSync.stop = [this] { syncCalls << "stop"; };
            services.syncCredentialsChanged = [this] { ++credentialsChanged; };
            services.defaultSyncFolder = kDefaultSyncFolder;
            m_pane = std::make_unique<SyncPane>(services);
        }
        m_pane->prepareToShow();
        settle();
        return *m_pane;
    }
    void settle()
    {
        for (KeyringSecretField* field :
             {m_pane->syncPassword(), m_pane->sharePassword(), m_pane->linkSecret()})
            EXPECT_TRUE(QTest::qWaitFor([field] { return !field->isBusy(); }, 5000));
        QCoreApplication::processEvents();
    }
    static void typeAndFinish(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QString secretFor(const SecretKey& key)
    {
        return keyring.lookup(key).secret.value_or("<none>");
    }
    QByteArray settingsFile()
    {
        settings.synchronize();
        QFile file(dir.filePath(QStringLiteral("settings.plist")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    FakeSecretStore keyring;
    QStringList syncCalls;
    int credentialsChanged = 0;
    std::unique_ptr<SyncPane> m_pane;
};

TEST_F(SyncPaneTest, TheSwitchAsksFirstAndCancelPutsItBack)
{
    struct Case {
        bool before;
        int answer; // 0 OK, 1 Cancel
        bool after;
        const char* call;
    };
    const Case cases[] = {
        {false, 0, true, "start"},
        {true, 0, false, "stop"},
        {false, 1, false, nullptr},
        {true, 1, true, nullptr},
    };
    for (const Case& c : cases) {
        settings.setInteger(DefaultsKey::iCloudStatus, c.before ? 1 : 0);
        syncCalls.clear();
        presenter.requests.clear();
        presenter.queueAnswer(c.answer);
        pane().syncSwitch()->click();
        ASSERT_EQ(presenter.requests.size(), 1);
        EXPECT_EQ(presenter.requests[0].informativeText,
                  c.before ? QString(AlertText::TurnSyncOff) : QString(AlertText::TurnSyncOn));
        EXPECT_EQ(presenter.requests[0].buttons, (QStringList{"OK", "Cancel"}));
        EXPECT_EQ(m_pane->syncSwitch()->isChecked(), c.after);
        EXPECT_EQ(settings.object(DefaultsKey::iCloudStatus), QVariant(qint64(c.after ? 1 : 0)));
        EXPECT_EQ(syncCalls, c.call ? QStringList{c.call} : QStringList{});
    }
    EXPECT_TRUE(QString(AlertText::TurnSyncOn).contains("Cloud syncing ON"));
    EXPECT_FALSE(QString(AlertText::TurnSyncOn).contains("iCloud"));
}

TEST_F(SyncPaneTest, TheDaysFieldTakesOneToThreeHundredAndStoresAsItChanges)
{
    const std::pair<const char*, bool> partials[] = {
        {"", true},     {"1", true},
        {"300", true},  {"+7", true},
        {"0", false},   {"301", false},
        {"-5", false},  {"1a", false},
        {" 12", false}, {"99999999999999999999", false},
    };
    for (const auto& [text, valid] : partials)
        EXPECT_EQ(ShareDaysValidator::isPartialStringValid(QString::fromLatin1(text)), valid)
            << text;

    QLineEdit* days = pane().txtFileSharingDays();
    typeAndFinish(days, "14");
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(14)));
    // What the validator refuses never reaches the field or the setting.
    typeAndFinish(days, "301");
    EXPECT_EQ(days->text(), "30");
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(30)));
    typeAndFinish(days, "");
    EXPECT_FALSE(settings.object(DefaultsKey::ShareLinkLimit).isValid());
    typeAndFinish(days, "300");
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(300)));
    // The field shows the setting again.
    settings.setInteger(DefaultsKey::ShareLinkLimit, 9);
    EXPECT_EQ(pane().txtFileSharingDays()->text(), "9");

    // A field of another tag never writes the setting.
    QLineEdit other;
    other.setProperty("tag", 4);
    other.setText(QStringLiteral("5"));
    m_pane->fieldTextChanged(&other);
    m_pane->fieldEditingFinished(&other);
    m_pane->fieldTextChanged(nullptr);
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(9)));
    other.setProperty("tag", SyncPane::kTagStoresOnEnd);
    m_pane->fieldTextChanged(&other);
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(9)));
    m_pane->fieldEditingFinished(&other);
    EXPECT_EQ(settings.object(DefaultsKey::ShareLinkLimit), QVariant(qint64(5)));
}

TEST_F(SyncPaneTest, AddressesAreStoredOnlyWhenUsable)
{
    struct Case {
        QLineEdit* (SyncPane::*field)() const;
        QLatin1StringView key;
        const char* text;
        bool stored;
    };
    const Case cases[] = {
        {&SyncPane::syncServerField, DefaultsKey::SyncServerAddress,
         "postgresql://ann@db.example:5433/clips", true},
        {&SyncPane::syncServerField, DefaultsKey::SyncServerAddress,
         "postgresql://ann:secret@db.example/clips", false},
        {&SyncPane::syncServerField, DefaultsKey::SyncServerAddress, "host=db password=x", false},
        {&SyncPane::shareServerField, DefaultsKey::ShareServerAddress, "https://files.example/dav/",
         true},
        {&SyncPane::shareServerField, DefaultsKey::ShareServerAddress, "http://127.0.0.1:8080/dav/",
         true},
        {&SyncPane::shareServerField, DefaultsKey::ShareServerAddress, "http://files.example/dav/",
         false},
        {&SyncPane::shareServerField, DefaultsKey::ShareServerAddress,
         "https://bob:pw@files.example/dav/", false},
        {&SyncPane::shareServerField, DefaultsKey::ShareServerAddress, "ftp://files.example/",
         false},
        {&SyncPane::sharePublicField, DefaultsKey::SharePublicAddress, "https://files.example/s/",
         true},
        {&SyncPane::sharePublicField, DefaultsKey::SharePublicAddress, "not an address", false},
    };
    for (const Case& c : cases) {
        settings.setString(c.key, QStringLiteral("https://before.example/"));
        QLineEdit* field = (pane().*c.field)();
        typeAndFinish(field, QString::fromUtf8(c.text));
        EXPECT_EQ(settings.stringForKey(c.key),
                  c.stored ? QString::fromUtf8(c.text) : QStringLiteral("https://before.example/"))
            << c.text;
        EXPECT_EQ(m_pane->addressProblemLbl()->isHidden(), c.stored) << c.text;
    }
    EXPECT_FALSE(settingsFile().contains("secret@"));
    // Emptied: back to the local default.
    typeAndFinish(pane().shareServerField(), "");
    EXPECT_FALSE(settings.object(DefaultsKey::ShareServerAddress).isValid());
}

TEST_F(SyncPaneTest, SecretsGoIntoTheKeyringUnderTheServersKeysAndNowhereElse)
{
    settings.setString(DefaultsKey::SyncServerAddress,
                       QStringLiteral("postgresql://ann@db.example:5433/clips"));
    settings.setString(DefaultsKey::ShareServerAddress,
                       QStringLiteral("https://files.example/dav/"));
    settings.setString(DefaultsKey::ShareServerUser, QStringLiteral("bob"));
    pane();
    EXPECT_EQ(m_pane->shareUserField()->text(), "bob");
    typeAndFinish(m_pane->syncPassword()->field(), "sync-pw-1");
    typeAndFinish(m_pane->sharePassword()->field(), "dav-pw-2");
    typeAndFinish(m_pane->linkSecret()->field(), "link-secret-3");
    settle();
    EXPECT_EQ(secretFor({"sync", "db.example:5433", "ann"}), "sync-pw-1");
    EXPECT_EQ(secretFor(ShareServerSecrets::passwordKey("https://files.example/dav/", "bob")),
              "dav-pw-2");
    EXPECT_EQ(secretFor({"share-link-secret", "files.example:443", ""}), "link-secret-3");
    EXPECT_EQ(credentialsChanged, 1);
    for (KeyringSecretField* field :
         {m_pane->syncPassword(), m_pane->sharePassword(), m_pane->linkSecret()}) {
        EXPECT_TRUE(field->field()->text().isEmpty());
        EXPECT_EQ(field->field()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(field->statusLbl()->text(), "Saved in the keyring.");
        EXPECT_EQ(field->field()->placeholderText(), "Stored in the keyring");
    }
    const QByteArray file = settingsFile();
    for (const char* secret : {"sync-pw-1", "dav-pw-2", "link-secret-3"})
        EXPECT_FALSE(file.contains(secret)) << secret;

    // Shown again: the placeholders say what the keyring holds for the
    // addresses set now.
    settings.setString(DefaultsKey::ShareServerUser, QStringLiteral("carol"));
    pane();
    EXPECT_EQ(m_pane->sharePassword()->field()->placeholderText(), "Not set");
    EXPECT_EQ(m_pane->linkSecret()->field()->placeholderText(), "Stored in the keyring");
}

TEST_F(SyncPaneTest, WithoutAnAddressOrAKeyringNothingIsStoredAndThePaneSaysWhy)
{
    pane();
    typeAndFinish(m_pane->sharePassword()->field(), "pw");
    settle();
    EXPECT_EQ(keyring.size(), 0);
    EXPECT_TRUE(m_pane->sharePassword()->statusLbl()->text().contains("address first"));
    EXPECT_TRUE(m_pane->sharePassword()->field()->text().isEmpty());

    settings.setString(DefaultsKey::ShareServerAddress,
                       QStringLiteral("https://files.example/dav/"));
    keyring.setAvailable(false);
    pane();
    typeAndFinish(m_pane->linkSecret()->field(), "secret");
    settle();
    EXPECT_EQ(keyring.size(), 0);
    EXPECT_FALSE(m_pane->linkSecret()->statusLbl()->isHidden());
    EXPECT_NE(m_pane->linkSecret()->statusLbl()->text(), "Saved in the keyring.");
    EXPECT_EQ(credentialsChanged, 0);
}

// Each field of the server groups is reached from the keyboard by its
// label's mnemonic; a secret's row leads into its text field.
TEST_F(SyncPaneTest, EachServerFieldIsReachedByItsLabelsMnemonic)
{
    SyncPane& shown = pane();
    shown.show();
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    const std::pair<Qt::Key, QWidget*> rows[] = {
        {Qt::Key_A, shown.syncServerField()},     {Qt::Key_S, shown.syncPassword()->field()},
        {Qt::Key_W, shown.shareServerField()},    {Qt::Key_L, shown.sharePublicField()},
        {Qt::Key_U, shown.shareUserField()},      {Qt::Key_P, shown.sharePassword()->field()},
        {Qt::Key_E, shown.linkSecret()->field()},
    };
    for (const auto& [key, field] : rows) {
        QTest::keyClick(&shown, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << QKeySequence(key).toString().toStdString();
    }
}

// The public address's example has the path the README and the nginx
// configuration give the shared files.
TEST_F(SyncPaneTest, ThePublicAddressExampleHasTheSharedFilesPath)
{
    EXPECT_EQ(pane().sharePublicField()->placeholderText(), "https://host/s/");
}

// The folder field ("SyncLocalFolder") beside the server's address: a full
// path (or one under ~/) is stored cleaned, anything else is refused with a
// line and the setting keeps its value; empty goes back to the default.
TEST_F(SyncPaneTest, TheSyncFolderFieldStoresFullPathsOnly)
{
    SyncPane& shown = pane();
    // Empty, the field shows the folder sync uses.
    EXPECT_EQ(shown.syncFolderField()->placeholderText(), kDefaultSyncFolder);
    struct Case {
        const char* typed;
        QString stored;
        bool refused;
    };
    const QString home = QDir::homePath();
    const Case cases[] = {
        {"/srv/shared//Cloud/", QStringLiteral("/srv/shared/Cloud"), false},
        {"~/Sync/Cloud", home + QStringLiteral("/Sync/Cloud"), false},
        {"relative/Cloud", home + QStringLiteral("/Sync/Cloud"), true},
        {"", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAndFinish(shown.syncFolderField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(settings.stringForKey(DefaultsKey::SyncLocalFolder), c.stored);
        EXPECT_EQ(shown.addressProblemLbl()->isVisibleTo(&shown), c.refused);
        if (c.refused)
            EXPECT_TRUE(shown.addressProblemLbl()->text().contains("full path"));
    }
    EXPECT_FALSE(settingsFile().contains("SyncLocalFolder"));
}

// The state line says what sync does and, when it can't, what is wrong and
// what to do, as the coordinator words it; with the switch off, that sync is
// off whatever the last coordinator said.
TEST_F(SyncPaneTest, TheStateLineFollowsSyncAndSaysWhatIsWrong)
{
    pane();
    EXPECT_EQ(m_pane->syncStateLbl()->text(), "Sync is off.");
    EXPECT_TRUE(m_pane->syncStateLbl()->wordWrap());
    settings.setInteger(DefaultsKey::iCloudStatus, 1);
    EXPECT_TRUE(pane().syncSwitch()->isChecked());
    // On, and no coordinator yet (no network).
    EXPECT_EQ(m_pane->syncStateLbl()->text(), "Sync is waiting for the network or the server.");
    m_pane->setSyncState(SyncPaneState::Running);
    EXPECT_EQ(m_pane->syncStateLbl()->text(), "Sync is running.");
    const QString wrong =
        QStringLiteral("Sync is unavailable: There is no password of ann for the sync server "
                       "db:5432 in the keyring (nor in ~/.pgpass). Type the password in "
                       "Preferences, Sync; it is kept in the desktop keyring.");
    m_pane->setSyncState(SyncPaneState::Unavailable, wrong);
    EXPECT_EQ(m_pane->syncStateLbl()->text(), wrong);
    EXPECT_EQ(m_pane->syncState(), SyncPaneState::Unavailable);
    m_pane->setSyncState(SyncPaneState::Unavailable);
    EXPECT_EQ(m_pane->syncStateLbl()->text(), "Sync is unavailable.");
    settings.setInteger(DefaultsKey::iCloudStatus, 0);
    pane();
    EXPECT_EQ(m_pane->syncStateLbl()->text(), "Sync is off.");
    EXPECT_TRUE(m_pane->syncSwitch()->text().contains("Cloud"));
    EXPECT_FALSE(m_pane->syncSwitch()->text().contains("iCloud"));
}

} // namespace

// A refused address is told to a screen reader as it appears, and each new
// problem again: the line under the fields is a notification.
TEST_F(SyncPaneTest, AnAddressProblemIsToldToAScreenReader)
{
    installAccessibleControls();
    SyncPane& shown = pane();
    shown.show();
    QStringList notices;
    QObject::connect(shown.addressProblemLbl(), &SpokenNotice::spoken,
                     [&notices](const QString& text) { notices << text; });
    typeAndFinish(shown.syncServerField(), QStringLiteral("postgresql://ann:secret@db/clips"));
    typeAndFinish(shown.syncFolderField(), QStringLiteral("clips"));
    ASSERT_GE(notices.size(), 2) << notices.join(u'|').toStdString();
    EXPECT_TRUE(notices.first().contains(QLatin1String("password")))
        << notices.first().toStdString();
    EXPECT_TRUE(notices.last().contains(QLatin1String("full path")))
        << notices.last().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.addressProblemLbl())->role(),
              QAccessible::Notification);
}
