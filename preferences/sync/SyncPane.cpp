/*
 * Lets the user edit the sync and sharing settings. The constructor builds and connects the
 * controls, prepareToShow() fills them from the settings, and edits that pass their check are
 * written at once, with no apply step. Addresses go through storeAddress() with a static check
 * that returns the problem, or an empty string when there is none. Secrets go to the keyring under
 * keys computed from the stored settings, so an address or user is stored before its secret fields
 * are refreshed. The sync line combines the switch with the last reported state.
 */
#include "preferences/sync/SyncPane.h"

#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/controls/WholeNumberValidator.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/postgres/PostgresAddress.h"
#include "platform/core/LoopbackHost.h"
#include "platform/core/Settings.h"
#include "platform/drive/ShareServerSecrets.h"
#include "preferences/sync/KeyringSecretField.h"
#include "preferences/sync/ShareDaysValidator.h"
#include "preferences/window/PaneHeader.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property that holds a field's tag. storeDays() compares it with the tag of
// the event that called it, which decides when a field is stored.
const char* kTagProperty = "tag";

// An http(s) address with a host and no password in it.
QString webAddressProblem(const QString& text, const QString& what, bool plainHttpToLoopbackOnly)
{
    const QString trimmed = text.trimmed();
    // Empty is no problem: it is how a setting is cleared. Here, as in the other checks, an empty
    // result means the text may be stored.
    if (trimmed.isEmpty())
        return QString();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("The %1 must be an https:// address.").arg(what);
    if (!url.password().isEmpty())
        return QStringLiteral("The %1 holds a password, which would end up in the settings file. "
                              "Remove it and put the password in its field below.")
            .arg(what);
    if (plainHttpToLoopbackOnly && scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return QStringLiteral("The %1 must be https://; plain http:// is only for this "
                              "computer's own server (localhost).")
            .arg(what);
    return QString();
}

} // namespace

// Only builds and connects; the stored values arrive with prepareToShow(). Controls made without a
// parent get one when their layout or form takes them in.
SyncPane::SyncPane(const SyncPaneServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("SyncPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualFrontPage(); }, this);
    column->addWidget(m_header);

    m_syncSwitch = new QCheckBox(QStringLiteral("Sync clips through the Cloud"));
    m_syncSwitch->setObjectName(QStringLiteral("iCloudStatus"));
    column->addWidget(m_syncSwitch);
    m_syncStateLbl = new QLabel;
    m_syncStateLbl->setObjectName(QStringLiteral("syncStateLbl"));
    m_syncStateLbl->setWordWrap(true);
    m_syncStateLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_syncStateLbl);

    auto* daysRow = new QHBoxLayout;
    m_fileSharingDays = new QLineEdit;
    m_fileSharingDays->setObjectName(QStringLiteral("txtFileSharingDays"));
    // This tag makes fieldTextChanged() store the number while it is being typed.
    m_fileSharingDays->setProperty(kTagProperty, kTagStoresOnChange);
    m_fileSharingDays->setValidator(new ShareDaysValidator(m_fileSharingDays));
    m_fileSharingDays->setPlaceholderText(QStringLiteral("3"));
    m_fileSharingDays->setMaximumWidth(60);
    auto* daysLabel = new QLabel(QStringLiteral("Shared file links stay valid for"));
    daysLabel->setBuddy(m_fileSharingDays);
    // The unit stands in a separate label after the field, which is not its buddy, so a screen
    // reader gets it from this description.
    m_fileSharingDays->setAccessibleDescription(QStringLiteral("days (1 to 300)"));
    daysRow->addWidget(daysLabel);
    daysRow->addWidget(m_fileSharingDays);
    daysRow->addWidget(new QLabel(QStringLiteral("days (1 to 300)")));
    daysRow->addStretch(1);
    column->addLayout(daysRow);

    auto* syncGroup = new QGroupBox(QStringLiteral("Sync store"));
    auto* syncRows = new QFormLayout(syncGroup);
    m_syncServer = addressField("syncServerField",
                                QStringLiteral("postgresql://user@host/database (empty: this "
                                               "computer only)"));
    // The key is computed from the stored address at each lookup or store, not from the text in
    // the address field. An unset or invalid address gives an empty server, which the secret field
    // takes as "store nothing". Emptiness is tested separately, so the result doesn't depend on
    // how parse() treats an empty string.
    m_syncPassword = new KeyringSecretField(
        m_services.secrets,
        [this] {
            const PostgresAddress address = PostgresAddress::parse(
                m_services.settings.stringForKey(DefaultsKey::SyncServerAddress));
            if (!address.isValid() ||
                m_services.settings.stringForKey(DefaultsKey::SyncServerAddress)
                    .trimmed()
                    .isEmpty())
                return SecretKey{QStringLiteral("sync"), QString(), QString()};
            // Server and user are both part of the key, so changing either in the address makes
            // the password field look for a different entry.
            return SecretKey{QStringLiteral("sync"), address.server(), address.user()};
        },
        QStringLiteral("Tessarine sync server password"));
    m_syncPassword->setObjectName(QStringLiteral("syncPassword"));
    m_syncPassword->field()->setAccessibleName(QStringLiteral("Sync server password"));
    m_syncFolder = new QLineEdit;
    m_syncFolder->setObjectName(QStringLiteral("syncFolderField"));
    m_syncFolder->setPlaceholderText(m_services.defaultSyncFolder);
    m_syncFolder->setToolTip(QStringLiteral("Without a server address, clips sync through this "
                                            "folder: every Tessarine that opens it shares it."));
    syncRows->addRow(QStringLiteral("&Address:"), m_syncServer);
    syncRows->addRow(QStringLiteral("Pa&ssword:"), m_syncPassword);
    syncRows->addRow(QStringLiteral("&Folder (no server):"), m_syncFolder);
    column->addWidget(syncGroup);

    auto* shareGroup = new QGroupBox(QStringLiteral("Share server"));
    auto* shareRows = new QFormLayout(shareGroup);
    m_shareServer = addressField("shareServerField",
                                 QStringLiteral("https://host/dav/ (empty: a folder on this "
                                                "computer)"));
    m_sharePublic = addressField("sharePublicField", QStringLiteral("https://host/s/"));
    m_shareUser = new QLineEdit;
    m_shareUser->setObjectName(QStringLiteral("shareUserField"));
    // Captured by value in the key functions below, because those run long after this constructor
    // has returned and its locals are gone.
    const auto shareAddress = [this] {
        return m_services.settings.stringForKey(DefaultsKey::ShareServerAddress);
    };
    m_sharePassword = new KeyringSecretField(
        m_services.secrets,
        [this, shareAddress] {
            return ShareServerSecrets::passwordKey(
                shareAddress(), m_services.settings.stringForKey(DefaultsKey::ShareServerUser));
        },
        QString::fromLatin1(ShareServerSecrets::kPasswordLabel));
    m_sharePassword->setObjectName(QStringLiteral("sharePassword"));
    m_sharePassword->field()->setAccessibleName(QStringLiteral("Share server password"));
    // This key depends on the share address alone, while the password's key also takes the user.
    // That is why a changed user refreshes only the password field.
    m_linkSecret = new KeyringSecretField(
        m_services.secrets,
        [shareAddress] { return ShareServerSecrets::linkSecretKey(shareAddress()); },
        QString::fromLatin1(ShareServerSecrets::kLinkSecretLabel));
    m_linkSecret->setObjectName(QStringLiteral("linkSecret"));
    m_linkSecret->field()->setAccessibleName(QStringLiteral("Link secret"));
    shareRows->addRow(QStringLiteral("&WebDAV folder:"), m_shareServer);
    shareRows->addRow(QStringLiteral("Public &links:"), m_sharePublic);
    shareRows->addRow(QStringLiteral("&User:"), m_shareUser);
    shareRows->addRow(QStringLiteral("&Password:"), m_sharePassword);
    shareRows->addRow(QStringLiteral("Link s&ecret:"), m_linkSecret);
    column->addWidget(shareGroup);

    // A screen reader speaks the problem as it appears.
    m_addressProblem = new SpokenNotice;
    m_addressProblem->setObjectName(QStringLiteral("addressProblemLbl"));
    m_addressProblem->hide();
    column->addWidget(m_addressProblem);
    column->addStretch(1);

    connect(m_syncPassword, &KeyringSecretField::stored, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (m_services.syncCredentialsChanged)
            m_services.syncCredentialsChanged();
    });
    // clicked comes from the user's action, not from setChecked(). So filling the pane, or putting
    // the switch back after a refusal, doesn't ask for confirmation again.
    connect(m_syncSwitch, &QCheckBox::clicked, this, &SyncPane::syncSwitchTapped);
    // textEdited, unlike textChanged, stays silent on setText(), so prepareToShow() can fill the
    // field without writing the setting back.
    connect(m_fileSharingDays, &QLineEdit::textEdited, this,
            [this] { fieldTextChanged(m_fileSharingDays); });
    connect(m_fileSharingDays, &QLineEdit::editingFinished, this,
            [this] { fieldEditingFinished(m_fileSharingDays); });
    // Store first, then refresh: the key function reads the setting. If the address is refused,
    // the setting is unchanged and the lookup is for the old server.
    connect(m_syncServer, &QLineEdit::editingFinished, this, [this] {
        storeAddress(m_syncServer, DefaultsKey::SyncServerAddress, &syncServerProblem);
        m_syncPassword->refresh();
    });
    connect(m_syncFolder, &QLineEdit::editingFinished, this, &SyncPane::storeSyncFolder);
    // Both share secrets are kept under keys that include this address, so both have to be looked
    // up again.
    connect(m_shareServer, &QLineEdit::editingFinished, this, [this] {
        storeAddress(m_shareServer, DefaultsKey::ShareServerAddress, &shareServerProblem);
        m_sharePassword->refresh();
        m_linkSecret->refresh();
    });
    connect(m_sharePublic, &QLineEdit::editingFinished, this, [this] {
        storeAddress(m_sharePublic, DefaultsKey::SharePublicAddress, &publicAddressProblem);
    });
    connect(m_shareUser, &QLineEdit::editingFinished, this, [this] {
        const QString user = m_shareUser->text().trimmed();
        // editingFinished also comes when the focus leaves an untouched field; nothing is written
        // or looked up then.
        if (user == m_services.settings.stringForKey(DefaultsKey::ShareServerUser))
            return;
        if (user.isEmpty())
            m_services.settings.removeObject(DefaultsKey::ShareServerUser);
        else
            m_services.settings.setString(DefaultsKey::ShareServerUser, user);
        m_services.settings.synchronize();
        m_sharePassword->refresh();
    });

    // Gives the state line its first text. It reads the switch as well as the label, so both must
    // exist by now.
    setSyncState(m_state);
    m_header->setVersionTitle();
}

SyncPane::~SyncPane() = default;

// Shared shape of the address fields. The caller connects the field and puts it into a form, which
// gives it its parent.
QLineEdit* SyncPane::addressField(const char* name, const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(320);
    return field;
}

// Loads the stored values over whatever the fields held, so a refused address left from an earlier
// visit is replaced. None of these setters triggers the handlers that write settings.
void SyncPane::prepareToShow()
{
    m_header->setVersionTitle();
    // Must come before showSyncState(), which reads the switch.
    m_syncSwitch->setChecked(m_services.settings.boolForKey(DefaultsKey::iCloudStatus));
    showSyncState();
    // Read as a variant to tell an unset limit from a number: unset leaves the field empty, so its
    // placeholder "3" shows.
    const QVariant days = m_services.settings.object(DefaultsKey::ShareLinkLimit);
    m_fileSharingDays->setText(days.isValid() ? QString::number(days.toLongLong()) : QString());
    m_syncServer->setText(m_services.settings.stringForKey(DefaultsKey::SyncServerAddress));
    m_syncFolder->setText(m_services.settings.stringForKey(DefaultsKey::SyncLocalFolder));
    m_shareServer->setText(m_services.settings.stringForKey(DefaultsKey::ShareServerAddress));
    m_sharePublic->setText(m_services.settings.stringForKey(DefaultsKey::SharePublicAddress));
    m_shareUser->setText(m_services.settings.stringForKey(DefaultsKey::ShareServerUser));
    // The fields now show stored values, so a message about earlier text no longer applies.
    m_addressProblem->hide();
    m_syncPassword->refresh();
    m_sharePassword->refresh();
    m_linkSecret->refresh();
}

QString SyncPane::syncStateText(SyncPaneState state)
{
    switch (state) {
    case SyncPaneState::Running:
        return QStringLiteral("Sync is running.");
    case SyncPaneState::Waiting:
        return QStringLiteral("Sync is waiting for the network or the server.");
    case SyncPaneState::Off:
        return QStringLiteral("Sync is off.");
    case SyncPaneState::Unavailable:
        // Unavailable shares the final return, which also gives a value outside the enum a text.
        break;
    }
    return QStringLiteral("Sync is unavailable.");
}

void SyncPane::setSyncState(SyncPaneState state, const QString& text)
{
    // State and text are kept, not just displayed, because the line must be worked out again
    // whenever the switch changes.
    m_state = state;
    m_stateText = text;
    showSyncState();
}

void SyncPane::showSyncState()
{
    // Sync switched on, but no coordinator yet: it waits for the network.
    SyncPaneState shown = m_state;
    QString text = m_stateText;
    // The switch has the last word. Switched off, the line reads "Sync is off." even if the last
    // report was Running. Switched on while the report is still Off, it reads as waiting. In both
    // cases the reported text is dropped, since it described a state that isn't shown.
    if (!m_syncSwitch->isChecked()) {
        shown = SyncPaneState::Off;
        text.clear();
    } else if (shown == SyncPaneState::Off) {
        shown = SyncPaneState::Waiting;
        text.clear();
    }
    // A text given with the state replaces the standard sentence.
    m_syncStateLbl->setText(text.isEmpty() ? syncStateText(shown) : text);
}

void SyncPane::syncSwitchTapped()
{
    // The box has already flipped when clicked arrives, so isChecked() is what the user asks for.
    // The returned value is what the box must show afterwards, and it can differ from the request.
    const bool shown = confirmCloudSyncSwitch(m_syncSwitch->isChecked(), m_services.alert,
                                              m_services.settings, m_services.cloudSync);
    m_services.settings.synchronize();
    m_syncSwitch->setChecked(shown);
    showSyncState();
}

void SyncPane::storeDays(QLineEdit* field, int tag)
{
    // A field is stored only by the event its tag names; a null field or another tag changes
    // nothing. For the days field, typing "12" stores 1 after the first key and 12 after the
    // second, and emptying the field removes the setting.
    if (!field || field->property(kTagProperty).toInt() != tag)
        return;
    // The field's validator keeps the number within its range; any other
    // field of the tag is read by the same rule.
    if (const std::optional<qint64> days = WholeNumberValidator::wholeNumber(field->text()))
        m_services.settings.setInteger(DefaultsKey::ShareLinkLimit, *days);
    else
        m_services.settings.removeObject(DefaultsKey::ShareLinkLimit);
    m_services.settings.synchronize();
}

// Called for each edit by the user; stores only fields tagged to be stored on change.
void SyncPane::fieldTextChanged(QLineEdit* field)
{
    qInfo().noquote() << "control text did change is called";
    storeDays(field, kTagStoresOnChange);
}

// The counterpart for the end of editing; it passes the other tag, so storeDays() picks the fields
// meant for this moment.
void SyncPane::fieldEditingFinished(QLineEdit* field)
{
    qInfo().noquote() << "control text did end editing is called";
    storeDays(field, kTagStoresOnEnd);
}

// Checks, then writes one address setting. The problem function decides whether the trimmed text
// is acceptable; a refused text is reported and the setting keeps its old value.
void SyncPane::storeAddress(QLineEdit* field, QLatin1StringView key,
                            QString (*problem)(const QString&))
{
    const QString address = field->text().trimmed();
    if (const QString why = problem(address); !why.isEmpty()) {
        m_addressProblem->say(why);
        qInfo().noquote() << QStringLiteral("Sync pane: ") + why;
        // The field keeps the text so it can be mended; the setting its value.
        return;
    }
    // Hidden before the comparison, so that typing the stored address again after a mistake also
    // clears the message.
    m_addressProblem->hide();
    if (address == m_services.settings.stringForKey(key))
        return;
    // An empty address removes the key instead of storing an empty string, so the setting counts
    // as unset.
    if (address.isEmpty())
        m_services.settings.removeObject(key);
    else
        m_services.settings.setString(key, address);
    m_services.settings.synchronize();
}

QString SyncPane::syncServerProblem(const QString& address)
{
    // Empty means no server and is allowed, so it must not reach the parser, whose error text is
    // otherwise passed on as the problem.
    if (address.trimmed().isEmpty())
        return QString();
    const PostgresAddress parsed = PostgresAddress::parse(address);
    return parsed.isValid() ? QString() : parsed.error();
}

QString SyncPane::syncFolderProblem(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    // "/srv/clips" and "~/clips" pass, and so does an empty text. "clips" is refused, and so is
    // "~" without a slash.
    if (trimmed.isEmpty() || QDir::isAbsolutePath(trimmed) ||
        trimmed.startsWith(QLatin1String("~/")))
        return QString();
    return QStringLiteral("The sync folder must be a full path, starting with / or ~/.");
}

void SyncPane::storeSyncFolder()
{
    QString folder = m_syncFolder->text().trimmed();
    // The check works on the text as typed, before "~/" is expanded.
    if (const QString why = syncFolderProblem(folder); !why.isEmpty()) {
        m_addressProblem->say(why);
        qInfo().noquote() << QStringLiteral("Sync pane: ") + why;
        return;
    }
    m_addressProblem->hide();
    // Qt's path functions don't expand "~", so it is done here. With the home folder /home/me,
    // "~/Sync//clips/" becomes /home/me/Sync//clips/, and cleanPath() then makes it
    // /home/me/Sync/clips.
    if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::home().filePath(folder.mid(2));
    if (!folder.isEmpty())
        folder = QDir::cleanPath(folder);
    // The field shows the cleaned path even if the setting needs no change. The comparison below
    // uses that form too, so another spelling of the stored folder causes no write.
    m_syncFolder->setText(folder);
    if (folder == m_services.settings.stringForKey(DefaultsKey::SyncLocalFolder))
        return;
    if (folder.isEmpty())
        m_services.settings.removeObject(DefaultsKey::SyncLocalFolder);
    else
        m_services.settings.setString(DefaultsKey::SyncLocalFolder, folder);
    m_services.settings.synchronize();
}

QString SyncPane::shareServerProblem(const QString& address)
{
    // The last argument limits plain http to loopback hosts for this address.
    return webAddressProblem(address, QStringLiteral("share server's WebDAV folder"), true);
}

QString SyncPane::publicAddressProblem(const QString& address)
{
    // Plain http is accepted for any host here, but a password in the address is still refused.
    return webAddressProblem(address, QStringLiteral("public link address"), false);
}
