#include "foundation/utilities/AlertHelpers.h"

#include "platform/core/Alert.h"

void showAlert(Alert& alert, const QString& title, const QString& text)
{
    alert.run(AlertRequest{title, text, {QStringLiteral("OK")}, AlertStyle::Warning, {}});
}

void showMessageAlert(Alert& alert, const QString& text)
{
    alert.run(AlertRequest{QString(), text, {QStringLiteral("OK")}, AlertStyle::Warning, {}});
}

bool showConfirmAlert(Alert& alert, const QString& title, const QString& text,
                      const QString& firstButton, const QString& secondButton)
{
    return alert.run(AlertRequest{
               title, text, {firstButton, secondButton}, AlertStyle::Warning, {}}) == 0;
}
