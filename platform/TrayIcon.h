#pragma once

#include <QObject>
#include <QRect>

class QIcon;
class QMenu;
class QSystemTrayIcon;

// The application's icon in the desktop's system tray. Menus are popped up by
// our own code on a click, so rows built from widgets keep working (a menu
// exported to the tray host over D-Bus would lose them).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool isTrayAvailable();

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& toolTip);
    void show();
    void hide();
    bool isVisible() const;
    // The icon's place on the screen; empty while the tray host hides it.
    QRect geometry() const;

    // Shows the menu next to the icon (or at the pointer when the icon's place
    // is unknown); it takes the keyboard as soon as nobody else holds it.
    void popUpMenu(QMenu* menu) const;

Q_SIGNALS:
    void clicked();
    void rightClicked();
    void middleClicked();

private:
    QSystemTrayIcon* m_tray = nullptr;
};
