#!/usr/bin/env bash
# Set-up, build, run and test Tessarine on Debian 12.
#   ./tessarine.sh run    install what is missing, build, start the application
#   ./tessarine.sh test   install what is missing, build, run every test
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="${TESSARINE_BUILD_DIR:-$top/build}"

# A line of scripts/debian-packages.txt names packages; "a|b" is one need that
# either package meets (libreoffice-writer-nogui|libreoffice-writer: a
# machine with LibreOffice keeps its own). Nothing installed is ever removed:
# when a package can only come in by removing another, apt stops and says so.
install_packages() {
    local wanted package need alternative met missing=() choices=()
    local -A installed=()
    wanted=$(grep -v '^#' "$top/scripts/debian-packages.txt" | tr -s ' \n' '\n' | sed '/^$/d')
    # One question to dpkg for every package named (a package it doesn't
    # know is only left out of the answer).
    # shellcheck disable=SC2086
    while read -r package; do
        installed[$package]=1
    done < <(dpkg-query -W -f='${Status} ${Package}\n' ${wanted//|/ } 2>/dev/null |
        sed -n 's/^install ok installed //p')
    for need in $wanted; do
        met=""
        for alternative in ${need//|/ }; do
            if [ -n "${installed[$alternative]:-}" ]; then met=1; break; fi
        done
        [ -n "$met" ] || missing+=("$need")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    for need in "${missing[@]}"; do
        # Of alternatives, the first that comes in without removing anything.
        local choice="${need%%|*}"
        if [ "$need" != "$choice" ]; then
            for alternative in ${need//|/ }; do
                if apt-get install -s -q --no-install-recommends --no-remove "$alternative" \
                    >/dev/null 2>&1; then
                    choice="$alternative"
                    break
                fi
            done
        fi
        choices+=("$choice")
    done
    echo "Installing ${#choices[@]} Debian packages: ${choices[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends --no-remove \
        "${choices[@]}"
}

build_all() {
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build"
}

run_app() {
    if [ -z "${DISPLAY:-}" ]; then
        echo "Tessarine needs an X11 display: DISPLAY is not set." >&2
        echo "Run this command from a terminal inside an X11 desktop session." >&2
        exit 1
    fi
    if [ "${XDG_SESSION_TYPE:-}" = "wayland" ]; then
        echo "This is a Wayland session; Tessarine works in X11 sessions only." >&2
        echo "Log out and choose an X11 (Xorg) session at the login screen." >&2
        exit 1
    fi
    exec "$build/bin/Tessarine"
}

run_tests() {
    local results="$build/test-results"
    rm -rf "$results"
    mkdir -p "$results"
    local status=0
    # Two test programs a core: most of a test's time is spent waiting on its
    # X server, the program it drives or a server it started, not computing
    # (a two-core run keeps the cores about a third busy at one a core).
    GTEST_OUTPUT="xml:$results/" ctest --test-dir "$build" -j "$((2 * $(nproc)))" --output-on-failure \
        --timeout 900 || status=$?
    local cases
    cases=$(cat "$results"/*.xml 2>/dev/null | grep -c '<testcase ' || true)
    echo "Test cases run: $cases (in $(ls "$results"/*.xml 2>/dev/null | wc -l) test programs)"
    return $status
}

case "${1:-}" in
    run)  install_packages; build_all; run_app ;;
    test) install_packages; build_all; run_tests ;;
    *)    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
