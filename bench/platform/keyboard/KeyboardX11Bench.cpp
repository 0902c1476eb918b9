#include "platform/keyboard/SyntheticKeyJournal.h"
#include "platform/keyboard/X11HotKeyCenter.h"
#include "platform/keyboard/X11KeyHold.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/XRecordEventMonitor.h"
#include "platform/keyboard/XTestKeySender.h"
#include "platform/x11/XcbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <xcb/xtest.h>

#include <cstdlib>

namespace {

constexpr quint32 kKeyA = 38, kKeyF12 = 96, kSuperL = 133;

// Spins the event loop until the flag is set; false after ten seconds (the
// server may still be working through what an earlier benchmark sent).
bool spinUntil(const bool& flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return flag;
}

// A window of another X client with the keyboard focus, as there always is in
// a session: the server sends the keys there, and only then passes on what it
// recorded (it does so when some client has output waiting).
class ForeignFocus {
public:
    ForeignFocus()
    {
        xcb_connection_t* c = m_x.get();
        m_window = xcb_generate_id(c);
        // Override-redirect: mapped at once, without waiting for the window
        // manager, so the focus can be set on it right away.
        const uint32_t values[] = {1, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_x.screen()->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, m_window);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // Its events are read and dropped, so its queue never fills.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x.get()))
            std::free(event);
    }
    // Types a key through XTEST, as another program (xdotool, a remote
    // desktop) or the user's keyboard would: not ours.
    void type(quint32 keycode, bool press)
    {
        xcb_test_fake_input(m_x.get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(keycode),
                            XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(m_x.get());
    }
    // Whether a press of the key has reached the window since the last
    // call; the other events are dropped.
    bool pressArrived(quint32 keycode)
    {
        bool arrived = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x.get())) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
                reinterpret_cast<xcb_key_press_event_t*>(event)->detail == keycode)
                arrived = true;
            std::free(event);
        }
        return arrived;
    }

private:
    XcbConnection m_x;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace

// A synthetic paste: lookups in the current layout, the active window's
// class, the held keys, and the key events themselves.
static void BM_SendPaste(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    XTestKeySender sender(keyboard);
    ForeignFocus focus;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sender.sendPaste());
        // The GUI thread reads what the server reports, as it does between calls.
        keyboard->refresh();
        focus.drain();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SendPaste)->Unit(benchmark::kMicrosecond);

// From a key going down in the server to the monitor's event on the GUI thread.
static void BM_MonitorLatency(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    XRecordEventMonitor monitor(keyboard->journal());
    bool seen = false;
    QObject::connect(&monitor, &GlobalEventMonitor::eventReceived,
                     [&](const MonitoredEvent& event) {
                         if (event.type == MonitoredEvent::Type::KeyDown)
                             seen = true;
                     });
    if (!monitor.start()) {
        state.SkipWithError("no monitor");
        return;
    }
    ForeignFocus focus;
    for (auto _ : state) {
        focus.drain();
        seen = false;
        QElapsedTimer clock;
        clock.start();
        keyboard->sendKey(kKeyA, true);
        keyboard->flush();
        if (!spinUntil(seen)) {
            state.SkipWithError("the key did not arrive");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        keyboard->sendKey(kKeyA, false);
        keyboard->flush();
    }
}
BENCHMARK(BM_MonitorLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From another program typing a key to the key reaching the window with the
// focus: a key typed on (argument 0), and one that types a trigger's first
// character (argument 1), which the hold catches and the monitor hands on,
// as it does with every press of such a key.
static void BM_TypedKeyLatency(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    X11KeyHold hold(keyboard);
    XRecordEventMonitor monitor(keyboard->journal());
    QObject::connect(&monitor, &GlobalEventMonitor::eventReceived,
                     [&](const MonitoredEvent& event) {
                         if (event.type != MonitoredEvent::Type::KeyDown || event.synthetic ||
                             !hold.wasHeldBack(event))
                             return;
                         hold.handOn(event);
                         hold.releaseTyping();
                     });
    if (!monitor.start()) {
        state.SkipWithError("no monitor");
        return;
    }
    if (state.range(0))
        hold.holdKeys({}, {QStringLiteral("a")});
    ForeignFocus focus;
    QCoreApplication::processEvents();
    focus.drain();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        focus.type(kKeyA, true);
        while (!focus.pressArrived(kKeyA) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        focus.type(kKeyA, false);
        // The hold lets the keyboards go before the next key.
        while (keyboard->holdsTyping() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
        focus.drain();
    }
}
BENCHMARK(BM_TypedKeyLatency)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From a hot key going down to its action running on the GUI thread.
static void BM_HotKeyLatency(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    X11HotKeyCenter center(keyboard);
    bool fired = false;
    if (center.registerHotKey("Bench", *KeyCombo::make(111, CarbonControlKey),
                              [&] { fired = true; }) != HotKeyCenter::Result::Registered) {
        state.SkipWithError("no hot key");
        return;
    }
    ForeignFocus focus;
    for (auto _ : state) {
        focus.drain();
        fired = false;
        keyboard->sendKey(kSuperL, true);
        QElapsedTimer clock;
        clock.start();
        keyboard->sendKey(kKeyF12, true);
        keyboard->flush();
        const bool arrived = spinUntil(fired);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        keyboard->sendKey(kKeyF12, false);
        keyboard->sendKey(kSuperL, false);
        keyboard->flush();
        if (!arrived) {
            state.SkipWithError("the hot key did not fire");
            break;
        }
    }
}
BENCHMARK(BM_HotKeyLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The 35 hot keys of the application (8 grabs each).
static const int kHotKeyCodes[] = {51, 4,  3,  31, 14, 0,  11, 8,  8,  8,  8,  9,
                                   9,  9,  9,  18, 19, 20, 21, 23, 22, 26, 28, 25,
                                   18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 29};
static const quint32 kHotKeyModifiers[] = {
    0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x900,  0x100,  0x1800, 0x1100, 0x100,
    0x300,  0x1100, 0x1200, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800,
    0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1900, 0x1800};

// Registering them one by one, each answered before the next is asked.
static void BM_RegisterAllHotKeys(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    X11HotKeyCenter center(keyboard);
    for (auto _ : state) {
        for (int i = 0; i < 35; ++i)
            center.registerHotKey(QString::number(i),
                                  *KeyCombo::make(kHotKeyCodes[i], kHotKeyModifiers[i]), [] {});
        state.PauseTiming();
        for (int i = 0; i < 35; ++i)
            center.unregisterHotKey(QString::number(i));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegisterAllHotKeys)->Unit(benchmark::kMillisecond);

// Registering them together, as the application does at start.
static void BM_RegisterAllHotKeysTogether(benchmark::State& state)
{
    auto keyboard = std::make_shared<X11Keyboard>();
    X11HotKeyCenter center(keyboard);
    QList<HotKeyCenter::Request> requests;
    for (int i = 0; i < 35; ++i)
        requests << HotKeyCenter::Request{
            QString::number(i), *KeyCombo::make(kHotKeyCodes[i], kHotKeyModifiers[i]), [] {}};
    for (auto _ : state) {
        const QList<HotKeyCenter::Result> results = center.registerHotKeys(requests);
        benchmark::DoNotOptimize(results);
        state.PauseTiming();
        for (int i = 0; i < 35; ++i)
            center.unregisterHotKey(QString::number(i));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegisterAllHotKeysTogether)->Unit(benchmark::kMillisecond);
