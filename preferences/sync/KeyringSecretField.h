#pragma once

#include "platform/secrets/SecretStore.h"

#include <QFutureWatcher>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A password field that puts what is typed into the keyring, never into the
// settings: on Return (or when the field loses the focus) the text is
// stored under the key the owner names now, on a worker, and the field is
// emptied. The field never shows a stored secret; its placeholder says
// whether the keyring holds one. The outcome is one line beside the field.
class KeyringSecretField : public QWidget {
    Q_OBJECT
public:
    // key gives the secret's key from the settings as they are now; an
    // empty server means the address isn't set yet (nothing is stored).
    KeyringSecretField(SecretStore* secrets, std::function<SecretKey()> key, QString label,
                       QWidget* parent = nullptr);
    ~KeyringSecretField() override;

    // Looks up whether the keyring holds the secret (placeholder).
    void refresh();
    // Stores the field's text, when there is one.
    void commit();
    // From a store or lookup until the field shows its outcome.
    bool isBusy() const { return m_busy; }

    QLineEdit* field() const { return m_field; }
    QLabel* statusLbl() const { return m_status; }

Q_SIGNALS:
    // A store or lookup has ended and the field shows its outcome.
    void settled();
    // The keyring took a new secret.
    void stored();

private:
    struct Outcome {
        bool lookup = false;
        bool present = false;
        QString error;
    };
    void run(std::function<Outcome()> work);
    void show(const Outcome& outcome);

    SecretStore* m_secrets;
    std::function<SecretKey()> m_key;
    QString m_label;
    QLineEdit* m_field;
    QLabel* m_status;
    QFutureWatcher<Outcome> m_watcher;
    bool m_busy = false;
};
