#!/bin/sh
# Fails when a C++ file of the tree is not clang-formatted.
set -eu
cd "${1:-$(dirname "$0")/..}"
files=$(find platform foundation store clipboard app menus clipmanager browser sync editors \
             emoji preferences extensions composition tests bench fuzz \
             -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
