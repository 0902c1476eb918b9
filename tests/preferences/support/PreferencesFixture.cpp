#include "PreferencesFixture.h"

#include "tests/app/support/GuiUpdateLog.h"

#include "preferences/general/GeneralPane.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

PreferencesFixture::PreferencesFixture()
{
    using R = GuiUpdateRequests;
    const auto alone = [this](void (R::*signal)(), const char* name) {
        QObject::connect(&guiUpdates, signal, &observers,
                         [this, name] { posted << QString::fromLatin1(name); });
    };
    alone(&R::clipManagerReload, "clipManagerReload");
    alone(&R::trayMenuRefresh, "refreshMainMenu");
    alone(&R::clipRowColoursChanged, "clipRowColoursChanged");
    QObject::connect(
        &guiUpdates, &R::browserSettingChanged, &observers, [this](BrowserSetting setting) {
            posted << QStringLiteral("browserSettingChanged ") + GuiUpdateLog::describe(setting);
        });
    alone(&R::clipLimitChanged, "maxClipsDidChange");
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
