/*
 * Builds the program's own entry for the status menus: a submenu of commands whose menu action
 * carries the status line and a coloured dot. The commands come in as functions, and the dot is
 * corrected once the account query answers.
 */
#include "app/tray/ApplicationMenuItem.h"

#include "app/tray/MenuTags.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "store/folders/LastBackupMoment.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// An empty function leaves the item visible but disabled. The action is copied into the
// connection, so it outlives the caller's reference.
void addItem(QMenu* menu, const QString& title, const std::function<void()>& action)
{
    QAction* item = menu->addAction(title);
    if (action)
        QObject::connect(item, &QAction::triggered, menu, [action] { action(); });
    else
        item->setEnabled(false);
}

} // namespace

QString ApplicationMenuItem::statusLine(const Settings& settings)
{
    QString line = QStringLiteral("Tessarine");
    if (const std::optional<QDateTime> last = lastBackupMoment(settings)) {
        const DateFormatter formatter(QStringLiteral("MM/dd/yy"));
        line += QStringLiteral(" - last backup %1").arg(formatter.format(*last));
    }
    return line;
}

QIcon ApplicationMenuItem::accountIcon(bool available)
{
    QPixmap pixmap(12, 12);
    // A new pixmap has undefined contents, so it is cleared before the dot is drawn. The dot is 10
    // wide at offset 1, leaving a one-pixel margin on each side.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(available ? QColor(0x34, 0xc7, 0x59) : QColor(0xff, 0x3b, 0x30));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

QAction* ApplicationMenuItem::make(const Settings& settings, const ApplicationMenuActions& actions,
                                   QMenu* parent)
{
    auto* submenu = new QMenu(parent);
    addItem(submenu, QString::fromUtf8(kNoteTitle), actions.openNoteWindow);
    addItem(submenu, QString::fromUtf8(kShareFileTitle), actions.shareFile);
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Online Help..."), actions.openOnlineHelp);
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Tessarine AI"), actions.openAiChat);
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Check For Updates..."), actions.checkForUpdates);
    addItem(submenu, QStringLiteral("Send Feedback..."), actions.sendFeedback);
    submenu->addSeparator();
    addItem(submenu, QString::fromUtf8(kPreferencesTitle), actions.openPreferences);
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Quit..."), actions.quit);

    // This action belongs to the submenu, which belongs to the parent, so it must not be deleted
    // separately. It is not added to the parent here; that is left to the caller.
    QAction* item = submenu->menuAction();
    item->setText(statusLine(settings));
    setMenuTag(item, -1);
    item->setIcon(accountIcon(false));
    if (actions.accountStatus) {
        // The answer may arrive after the menu is gone; the guarded pointer is then null and the
        // answer is dropped. Until it comes, the icon stays red.
        QPointer<QAction> guarded(item);
        actions.accountStatus([guarded](bool available) {
            if (guarded)
                guarded->setIcon(accountIcon(available));
        });
    }
    return item;
}
