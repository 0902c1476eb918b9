/*
 * Wraps Qt's tray icon, turning its activation reasons into three plain signals and placing a menu
 * beside the icon on request. It never opens a menu by itself: whoever receives a signal calls
 * popUpMenu().
 */
#include "platform/TrayIcon.h"

#include "platform/keyboard/WindowInputGrab.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click counts as a click, so receivers of clicked() need not tell the
                // two apart.
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                case QSystemTrayIcon::DoubleClick:
                    Q_EMIT clicked();
                    break;
                case QSystemTrayIcon::Context:
                    Q_EMIT rightClicked();
                    break;
                case QSystemTrayIcon::MiddleClick:
                    Q_EMIT middleClicked();
                    break;
                case QSystemTrayIcon::Unknown:
                    break;
                }
            });
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setIcon(const QIcon& icon)
{
    m_tray->setIcon(icon);
}

void TrayIcon::setToolTip(const QString& toolTip)
{
    m_tray->setToolTip(toolTip);
}

void TrayIcon::show()
{
    m_tray->show();
}

void TrayIcon::hide()
{
    m_tray->hide();
}

bool TrayIcon::isVisible() const
{
    return m_tray->isVisible();
}

QRect TrayIcon::geometry() const
{
    return m_tray->geometry();
}

void TrayIcon::popUpMenu(QMenu* menu) const
{
    const QRect icon = geometry();
    if (icon.isEmpty()) {
        menu->popup(QCursor::pos());
        holdInputWhileShown(menu, "Menu");
        return;
    }
    // Below the icon when the tray is at the top of the screen, above it
    // otherwise.
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The menu has not been shown yet, so its hint is used rather than its current size.
    const QSize size = menu->sizeHint();
    QPoint origin = icon.bottomLeft() + QPoint(0, 1);
    // An icon 24 high with its top at 1056 puts the origin at 1080; a menu 300 high would end past
    // a bottom of 1079, so it moves to 756 and ends right above the icon. Without a known screen
    // the rectangle is invalid and the menu stays below.
    if (available.isValid() && origin.y() + size.height() > available.bottom())
        origin.setY(icon.top() - size.height());
    menu->popup(origin);
    // popup() returns without waiting for the menu to close, so this runs while the menu is open.
    holdInputWhileShown(menu, "Menu");
}
