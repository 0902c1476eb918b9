#include "composition/CompositionRoot.h"

#include "platform/StatusItem.h"
#include "platform/core/UnixSignalWatcher.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

#include <cstdio>

CompositionRoot::CompositionRoot(QObject* parent)
    : QObject(parent), m_signals(new UnixSignalWatcher(this)), m_statusItem(new StatusItem(this)),
      m_menu(new QMenu)
{
    connect(m_signals, &UnixSignalWatcher::terminationRequested, qApp, &QCoreApplication::quit);
}

CompositionRoot::~CompositionRoot()
{
    delete m_menu;
}

void CompositionRoot::start()
{
    m_menu->addAction(QObject::tr("Quit Tessarine"), qApp, &QCoreApplication::quit);
    m_statusItem->setIcon(QIcon(QStringLiteral(":/icons/tessarine.svg")));
    m_statusItem->setToolTip(QStringLiteral("Tessarine"));
    connect(m_statusItem, &StatusItem::clicked, this, [this] { m_statusItem->popUpMenu(m_menu); });
    connect(m_statusItem, &StatusItem::rightClicked, this,
            [this] { m_statusItem->popUpMenu(m_menu); });
    m_statusItem->show();
    if (!StatusItem::isTrayAvailable())
        std::fprintf(stderr, "Tessarine: no system tray is available on this desktop.\n");
}
