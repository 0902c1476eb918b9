#include "platform/core/MessageBoxPresenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

AlertAnswer MessageBoxPresenter::present(const AlertRequest& request)
{
    QMessageBox box;
    switch (request.style) {
    case AlertStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertStyle::Informational:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setWindowTitle(request.messageText.isEmpty() ? QStringLiteral("Tessarine")
                                                     : request.messageText);
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    // A screen reader says the message with the alert's title.
    box.setAccessibleDescription(request.informativeText);
    // The application may have no window of its own in front (it lives in
    // the tray), so the alert asks to stay above the other applications.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    const QStringList titles =
        request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default one, as on the desktop the alerts
        // were designed for; a second is the cancel button.
        const QMessageBox::ButtonRole role =
            i == 0 ? QMessageBox::AcceptRole
                   : (i == 1 ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        QPushButton* button = box.addButton(titles.at(i), role);
        buttons.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    if (titles.size() > 1)
        box.setEscapeButton(buttons.at(1));
    QCheckBox* suppression = nullptr;
    if (!request.suppressionKey.isEmpty()) {
        suppression =
            new QCheckBox(request.suppressionTitle.isEmpty() ? QString::fromUtf8(kSuppressionText)
                                                             : request.suppressionTitle,
                          &box);
        box.setCheckBox(suppression);
    }

    // Raise the application: the box is shown, raised and activated as soon
    // as the modal loop runs.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();

    AlertAnswer answer;
    const int index = int(buttons.indexOf(box.clickedButton()));
    answer.button = index >= 0 ? index : (titles.size() > 1 ? 1 : 0);
    answer.suppressionChecked = suppression && suppression->isChecked();
    return answer;
}
