/*
 * Builds alert requests in a few fixed shapes and runs them through one shared helper, which adds
 * the window. The result is used only for the confirmation; the other alerts have a single button
 * and drop it.
 */
#include "foundation/utilities/AlertHelpers.h"

#include "platform/core/Alert.h"

#include <QWidget>

namespace {

int run(Alert& alert, AlertRequest request, QWidget* window)
{
    request.window = window;
    return alert.run(request);
}

} // namespace

void showAlert(Alert& alert, const QString& title, const QString& text, QWidget* window)
{
    run(alert, AlertRequest{title, text, {QStringLiteral("OK")}, AlertStyle::Warning, {}}, window);
}

void showMessageAlert(Alert& alert, const QString& text, QWidget* window)
{
    run(alert, AlertRequest{QString(), text, {QStringLiteral("OK")}, AlertStyle::Warning, {}},
        window);
}

void showSuccessAlert(Alert& alert, const QString& title, const QString& text, QWidget* window)
{
    run(alert, AlertRequest{title, text, {QStringLiteral("OK")}, AlertStyle::Informational, {}},
        window);
}

bool showConfirmAlert(Alert& alert, const QString& title, const QString& text,
                      const QString& firstButton, const QString& secondButton, QWidget* window)
{
    // The answer is a button position, 0 being `firstButton`, so the order in the list carries the
    // meaning.
    return run(alert,
               AlertRequest{title, text, {firstButton, secondButton}, AlertStyle::Warning, {}},
               window) == 0;
}
