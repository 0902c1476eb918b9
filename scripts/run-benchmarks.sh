#!/bin/sh
# Builds and runs every benchmark; pass a filter regex to run some of them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="${TESSARINE_BUILD_DIR:-$top/build}"
# A folder configured before the benchmarks were configured by default gets
# them now; the program and its modules, which some benchmarks start, come too.
cmake -S "$top" -B "$build" -G Ninja -DTESSARINE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target all benchmarks
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    case "$bench" in
    *_x11) "$bench" --x11 --benchmark_filter="${1:-.}" ;;
    *) "$bench" --benchmark_filter="${1:-.}" ;;
    esac
done
