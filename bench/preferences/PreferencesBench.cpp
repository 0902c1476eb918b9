// The preferences window as a user meets it, under the benchmark's X server
// with a window manager: the first opening (window, toolbar, General pane
// and its refresh, until the window is on the screen), a switch between two
// panes, the General pane's refresh, and a check-box click until its value
// is in the settings file on disk.
//
// Run with --x11 (scripts/run-benchmarks.sh does).

#include "PreferencesDesktop.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// The program's services around the window, first-run settings written.
struct Desktop : PreferencesDesktop {
    Desktop()
    {
        writeFirstRunSettings();
        settings.synchronize();
    }
    GeneralPaneServices services()
    {
        GeneralPaneServices services = PreferencesDesktop::services();
        services.trayIconAnchor = [] { return QPointF(900, 24); };
        services.applyClipsMaxWidth = [] {};
        return services;
    }
};

// A second pane to switch to: a handful of controls, as the small panes have.
class SmallPane : public PreferencesPane {
public:
    SmallPane()
    {
        auto* column = new QVBoxLayout(this);
        for (int i = 0; i < 6; ++i)
            column->addWidget(new QCheckBox(QStringLiteral("Setting %1").arg(i)));
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_FirstOpening(benchmark::State& state)
{
    Desktop desktop;
    const GeneralPaneServices services = desktop.services();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<PreferencesWindow>(&desktop.desktopApps);
        window->setPaneFactory(PrefsPane::General, [&] { return new GeneralPane(services); });
        window->showPane(PrefsPane::General);
        if (!QTest::qWaitForWindowExposed(window->window(), 5000)) {
            state.SkipWithError("the window was not shown");
            return;
        }
        settle();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        window.reset();
        settle();
    }
}
BENCHMARK(BM_FirstOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PaneSwitch(benchmark::State& state)
{
    Desktop desktop;
    const GeneralPaneServices services = desktop.services();
    PreferencesWindow window(&desktop.desktopApps);
    window.setPaneFactory(PrefsPane::General, [&] { return new GeneralPane(services); });
    window.setPaneFactory(PrefsPane::Stats, [] { return new SmallPane; });
    window.showPane(PrefsPane::Stats);
    window.showPane(PrefsPane::General);
    QTest::qWaitForWindowExposed(window.window(), 5000);
    settle();
    int pane = PrefsPane::Stats;
    for (auto _ : state) {
        window.toolBarItemTapped(pane);
        settle();
        pane = pane == PrefsPane::Stats ? PrefsPane::General : PrefsPane::Stats;
    }
}
BENCHMARK(BM_PaneSwitch)->Unit(benchmark::kMillisecond);

void BM_GeneralRefresh(benchmark::State& state)
{
    Desktop desktop;
    GeneralPane pane(desktop.services());
    for (auto _ : state)
        pane.refreshControls();
}
BENCHMARK(BM_GeneralRefresh)->Unit(benchmark::kMicrosecond);

void BM_ClickToSettingsFile(benchmark::State& state)
{
    Desktop desktop;
    const GeneralPaneServices services = desktop.services();
    PreferencesWindow window(&desktop.desktopApps);
    window.setPaneFactory(PrefsPane::General, [&] { return new GeneralPane(services); });
    window.showPane(PrefsPane::General);
    QTest::qWaitForWindowExposed(window.window(), 5000);
    auto* box = window.window()->findChild<QCheckBox*>(QStringLiteral("SaveClips"));
    QFile file(desktop.settings.filePath());
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        box->click();
        const QByteArray wanted = box->isChecked() ? QByteArray("<integer>1</integer>")
                                                   : QByteArray("<integer>0</integer>");
        // The value is in the file once the store has written it by itself.
        bool written = false;
        while (!written && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                file.close();
                const int at = text.indexOf("<key>SaveClips</key>");
                written = at >= 0 && text.mid(at, 60).contains(wanted);
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!written) {
            state.SkipWithError("the value never reached the file");
            return;
        }
    }
}
BENCHMARK(BM_ClickToSettingsFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
