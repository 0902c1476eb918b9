#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <benchmark/benchmark.h>

// What the global monitor does for every key event of the whole system:
// find the key's macOS code, keysym and text in the event's group.
static void BM_DecodeKeyEvent(benchmark::State& state)
{
    auto keymap = XkbKeymapIndex::fromNames("us,ru");
    quint32 keycode = 24;
    for (auto _ : state) {
        const int group = int(keycode & 1);
        benchmark::DoNotOptimize(keymap->macKeyCodeOf(keycode, group));
        benchmark::DoNotOptimize(keymap->keysym(keycode, 0x1, group));
        benchmark::DoNotOptimize(keymap->text(keycode, 0x1, group));
        keycode = keycode == 61 ? 24 : keycode + 1;
    }
}
BENCHMARK(BM_DecodeKeyEvent);

// Placing all 35 hot keys of the application anew, as after a keymap change.
static void BM_PlaceAllHotKeys(benchmark::State& state)
{
    auto keymap = XkbKeymapIndex::fromNames("de");
    const int codes[] = {51, 4,  3,  31, 14, 0,  11, 8,  8,  8,  8,  9,  9,  9,  9,  18, 19, 20,
                         21, 23, 22, 26, 28, 25, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 29};
    for (auto _ : state)
        for (int code : codes)
            benchmark::DoNotOptimize(keymap->keycodesForMacKey(code, 0));
}
BENCHMARK(BM_PlaceAllHotKeys);

// Indexing a keymap, done once per keymap change.
static void BM_IndexKeymap(benchmark::State& state)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us,ru", "", nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    for (auto _ : state) {
        XkbKeymapIndex index(keymap);
        benchmark::DoNotOptimize(index.layoutCount());
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}
BENCHMARK(BM_IndexKeymap);

// Reading a stored combination, as the start-up does for each recorded hot key.
static void BM_UnarchiveKeyCombo(benchmark::State& state)
{
    const QByteArray data = KeyCombo::make(4, CarbonControlKey)->archived();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyCombo::unarchive(data));
}
BENCHMARK(BM_UnarchiveKeyCombo);
