#pragma once

#include <QGroupBox>
#include <QLatin1StringView>
#include <QString>

class QLabel;
class QLineEdit;
class Settings;

// The System pane's group of web addresses: the translation service
// ("TranslationServiceAddress", https://host[:port]) and the AI chat page
// ("AIChatPageAddress", an http or https page). When a field's editing ends
// its address is checked as the feature that uses it checks it: a usable one
// is stored, an empty one removes the setting (the feature then says it
// isn't set up), and an unusable one is refused with a line that says why,
// the setting keeping its value and the field the text to mend.
class WebServiceAddressFields : public QGroupBox {
    Q_OBJECT
public:
    explicit WebServiceAddressFields(Settings& settings, QWidget* parent = nullptr);
    ~WebServiceAddressFields() override;

    // The fields show the settings; no problem is shown.
    void load();

    // Why the address can't be used; empty when it can (or is empty).
    static QString translationServiceProblem(const QString& address);
    static QString chatPageProblem(const QString& address);

    QLineEdit* translationField() const { return m_translation; }
    QLineEdit* chatPageField() const { return m_chatPage; }
    QLabel* problemLabel() const { return m_problem; }

private:
    void store(QLineEdit* field, QLatin1StringView key, QString (*problem)(const QString&));

    Settings& m_settings;
    QLineEdit* m_translation = nullptr;
    QLineEdit* m_chatPage = nullptr;
    QLabel* m_problem = nullptr;
};
