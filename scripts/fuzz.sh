#!/bin/sh
# Builds the fuzz targets of the property-list, keyed-archive and RTF readers with
# clang's libFuzzer, AddressSanitizer and UBSan, and runs each for a while.
# Not part of the build or the tests.
#
#   scripts/fuzz.sh [seconds per target, default 300] [target...]
#
# Inputs that crash or fail a target land in build-fuzz/findings/<target>/;
# copy them to tests/platform/plist/corpus/ (tests/platform/rtf/corpus/ for
# the RTF reader) so the unit tests keep them. The plist corpus also keeps a
# minimised set of inputs the fuzzers found (corpus/keyed-archive/ and
# corpus/property-list/, made with -merge=1).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_keyed_archive fuzz_property_list fuzz_rtf_reader"}

if ! command -v clang++ >/dev/null 2>&1 || \
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq clang libclang-rt-14-dev
fi

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j4

for target in $targets; do
  corpus=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  case $target in
    fuzz_rtf_reader)
      cp -n tests/platform/rtf/data/sources/*.rtf tests/platform/rtf/data/libreoffice/*.rtf \
        tests/platform/rtf/corpus/* "$corpus"/ 2>/dev/null || true ;;
    *)
      find tests/platform/plist/corpus -type f -exec cp -n {} "$corpus"/ \; ;;
  esac
  echo "== $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=65536 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
      -artifact_prefix="$findings/" -print_final_stats=1 || \
    echo "$target stopped on a finding; see $findings"
done
