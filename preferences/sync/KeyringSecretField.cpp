/*
 * Moves a typed secret into the keyring and reports what happened without ever showing the secret
 * itself. Both refresh() and commit() ask for the key on the calling thread, then hand run() a job
 * that holds only copies and the store pointer. The watcher brings the job's Outcome back to the
 * widget's thread, where show() turns it into placeholder, status line and signals. Cases that
 * need no keyring call go to show() directly, so settled() can be emitted before refresh() or
 * commit() returns.
 */
#include "preferences/sync/KeyringSecretField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const QString kStored = QStringLiteral("Stored in the keyring");
const QString kNotStored = QStringLiteral("Not set");

} // namespace

KeyringSecretField::KeyringSecretField(SecretStore* secrets, std::function<SecretKey()> key,
                                       QString label, QWidget* parent)
    : QWidget(parent), m_secrets(secrets), m_key(std::move(key)), m_label(std::move(label)),
      m_field(new QLineEdit(this)), m_status(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(kNotStored);
    m_status->setWordWrap(true);
    m_status->hide();
    column->addWidget(m_field);
    column->addWidget(m_status);
    // The row's label (and its mnemonic) leads to the text field.
    setFocusProxy(m_field);
    // A plain QWidget takes no focus, and a label's mnemonic only moves the focus to a buddy whose
    // policy accepts it.
    setFocusPolicy(m_field->focusPolicy());
    connect(m_field, &QLineEdit::editingFinished, this, &KeyringSecretField::commit);
    // The work has ended some time before the watcher says so on this
    // thread: the field is busy until it shows the outcome.
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] {
        m_busy = false;
        show(m_watcher.result());
    });
}

KeyringSecretField::~KeyringSecretField()
{
    // Disconnecting first keeps the finished handler from touching a half-destroyed widget. The
    // wait is needed because the job uses the raw store pointer, so the store must outlive this
    // field.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

void KeyringSecretField::run(std::function<Outcome()> work)
{
    // One job at a time: a second call blocks here until the first has ended, so keyring calls
    // from this field run in the order they were made.
    if (m_watcher.isRunning())
        m_watcher.waitForFinished();
    m_busy = true;
    m_watcher.setFuture(QtConcurrent::run(std::move(work)));
}

void KeyringSecretField::refresh()
{
    if (!m_secrets) {
        show(Outcome{true, false, QStringLiteral("There is no keyring to keep secrets in.")});
        return;
    }
    const SecretKey key = m_key();
    // Without a server there is nothing to look up, so the field reads "Not set" with no status
    // line.
    if (key.server.isEmpty()) {
        show(Outcome{true, false, QString()});
        return;
    }
    SecretStore* secrets = m_secrets;
    run([secrets, key] {
        const SecretStore::Lookup found = secrets->lookup(key);
        return Outcome{true, found.secret.has_value(), found.error};
    });
}

void KeyringSecretField::commit()
{
    // Return and a later loss of focus both end up here; the second call finds the field already
    // emptied and does nothing.
    const QString secret = m_field->text();
    if (secret.isEmpty())
        return;
    // The typed text leaves the field at once, whatever happens next.
    m_field->clear();
    if (!m_secrets) {
        show(Outcome{false, false, QStringLiteral("There is no keyring: nothing was stored.")});
        return;
    }
    const SecretKey key = m_key();
    if (key.server.isEmpty()) {
        show(Outcome{false, false,
                     QStringLiteral("Set the server's address first: nothing was stored.")});
        return;
    }
    SecretStore* secrets = m_secrets;
    const QString label = m_label;
    run([secrets, key, label, secret] {
        const QString error = secrets->store(key, label, secret);
        return Outcome{false, error.isEmpty(), error};
    });
}

void KeyringSecretField::show(const Outcome& outcome)
{
    m_field->setPlaceholderText(outcome.present ? kStored : kNotStored);
    QString line = outcome.error;
    // A successful lookup leaves the line empty and therefore hidden; only a store announces its
    // success.
    if (line.isEmpty() && !outcome.lookup)
        line = QStringLiteral("Saved in the keyring.");
    if (!outcome.error.isEmpty())
        qInfo().noquote() << QStringLiteral("Keyring: ") + outcome.error;
    m_status->setText(line);
    m_status->setVisible(!line.isEmpty());
    if (!outcome.lookup && outcome.present)
        Q_EMIT stored();
    Q_EMIT settled();
}
