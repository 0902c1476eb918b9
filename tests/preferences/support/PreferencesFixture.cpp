#include "PreferencesFixture.h"

#include "foundation/vocabulary/NotificationNames.h"
#include "preferences/general/GeneralPane.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

PreferencesFixture::PreferencesFixture()
{
    for (QLatin1StringView name :
         {NotificationName::UpdateGUI, NotificationName::refreshMainMenu,
          NotificationName::RefreshClipListColumn, NotificationName::browserLayoutDidChange,
          NotificationName::maxClipsDidChange})
        notifications.addObserver(name, &observers, [this](const Notification& note) {
            posted << (note.hasObject() ? note.name + QLatin1Char(' ') + note.object : note.name);
        });
}

PreferencesFixture::~PreferencesFixture()
{
    m_pane.reset();
}

GeneralPaneServices PreferencesFixture::services(bool withShell)
{
    GeneralPaneServices services = PreferencesDesktop::services();
    if (!withShell) {
        services.hotKeys = nullptr;
        return services;
    }
    services.trayIconAnchor = [this] { return anchor; };
    services.applyClipsMaxWidth = [this] { ++clipsWidthApplied; };
    services.isClipBrowserOpen = [this] { return browserOpen; };
    services.applyClipBrowserShowFrontmost = [this] { ++frontmostApplied; };
    services.cloudSync.start = [this] { syncCalls << QStringLiteral("start"); };
    services.cloudSync.stop = [this] { syncCalls << QStringLiteral("stop"); };
    return services;
}

GeneralPane& PreferencesFixture::pane(bool withShell)
{
    if (!m_pane) {
        m_pane = std::make_unique<GeneralPane>(services(withShell));
        m_pane->prepareToShow();
    }
    return *m_pane;
}

void PreferencesFixture::click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    button->click();
}

void PreferencesFixture::typeAndFinish(QLineEdit* field, const QString& text)
{
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

QVariant PreferencesFixture::storedInFile(const QString& key)
{
    settings.synchronize();
    return Settings(settings.filePath()).object(key);
}
