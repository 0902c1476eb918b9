/*
 * Lets the user edit two web addresses, each in its own field with its own check and settings key.
 * load() copies the settings into the fields; the constructor doesn't, so load() has to run before
 * the user edits, as an empty field whose editing ends removes its setting. From then on each
 * finished edit goes through store(), which checks the text and then refuses, removes or saves it.
 * One label serves both fields and tells of the one checked last.
 */
#include "preferences/system/WebServiceAddressFields.h"

#include "foundation/utilities/WebServiceAddress.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

WebServiceAddressFields::WebServiceAddressFields(Settings& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Web services"), parent), m_settings(settings),
      m_translation(new QLineEdit), m_chatPage(new QLineEdit), m_problem(new QLabel)
{
    setObjectName(QStringLiteral("webServicesGroup"));
    m_translation->setObjectName(QStringLiteral("translationServiceField"));
    m_translation->setPlaceholderText(
        QStringLiteral("https://host[:port] (empty: no translation)"));
    m_chatPage->setObjectName(QStringLiteral("chatPageField"));
    m_chatPage->setPlaceholderText(QStringLiteral("https://host/page (empty: no AI chat page)"));
    m_problem->setObjectName(QStringLiteral("webServiceProblemLbl"));
    m_problem->setWordWrap(true);
    m_problem->hide();

    auto* rows = new QFormLayout(this);
    rows->addRow(QStringLiteral("&Translation service:"), m_translation);
    rows->addRow(QStringLiteral("AI c&hat page:"), m_chatPage);
    rows->addRow(m_problem);

    // editingFinished comes on Return and on loss of focus, so store() also runs for text that
    // hasn't changed.
    connect(m_translation, &QLineEdit::editingFinished, this, [this] {
        store(m_translation, DefaultsKey::TranslationServiceAddress, &translationServiceProblem);
    });
    connect(m_chatPage, &QLineEdit::editingFinished, this,
            [this] { store(m_chatPage, DefaultsKey::AIChatPageAddress, &chatPageProblem); });
}

WebServiceAddressFields::~WebServiceAddressFields() = default;

void WebServiceAddressFields::load()
{
    // setText() emits no editingFinished, so loading never writes back to the settings.
    m_translation->setText(m_settings.stringForKey(DefaultsKey::TranslationServiceAddress));
    m_chatPage->setText(m_settings.stringForKey(DefaultsKey::AIChatPageAddress));
    m_problem->hide();
}

QString WebServiceAddressFields::translationServiceProblem(const QString& address)
{
    QString problem;
    // Blank text skips the check, which is what lets the user clear the field. The helper's result
    // is dropped; only the message it leaves in problem counts.
    if (!address.trimmed().isEmpty())
        secureServiceAddress(address.trimmed(), QStringLiteral("translation service"), &problem);
    return problem;
}

QString WebServiceAddressFields::chatPageProblem(const QString& address)
{
    QString problem;
    if (!address.trimmed().isEmpty())
        webPageAddress(address.trimmed(), QStringLiteral("AI chat page"), &problem);
    return problem;
}

void WebServiceAddressFields::store(QLineEdit* field, QLatin1StringView key,
                                    QString (*problem)(const QString&))
{
    // Spaces around the address are neither checked nor saved, though the field goes on showing
    // them.
    const QString address = field->text().trimmed();
    if (const QString why = problem(address); !why.isEmpty()) {
        m_problem->setText(why);
        m_problem->show();
        qInfo().noquote() << QStringLiteral("System pane: ") + why;
        return;
    }
    m_problem->hide();
    // Leaving a field unchanged ends here, with no write and no synchronize().
    if (address == m_settings.stringForKey(key))
        return;
    if (address.isEmpty())
        m_settings.removeObject(key);
    else
        m_settings.setString(key, address);
    m_settings.synchronize();
}
