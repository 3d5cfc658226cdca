#!/usr/bin/env bash
# Checks that every tracked C and C++ file is laid out as .clang-format says:
# clang-format --dry-run -Werror, which names each file and line that differs.
#   tools/check_format.sh [CLANG_FORMAT]     (default: clang-format-14, else clang-format)
# Mend a difference with `clang-format -i FILE` (or `git clang-format` on what
# you changed); a hand-laid table stays as it is between // clang-format off
# and // clang-format on.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z $format ]] || ! command -v "$format" >/dev/null; then
    echo "check_format.sh: no clang-format: install clang-format (panel.sh test does)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if ((${#files[@]} == 0)); then
    echo "check_format.sh: git lists no C or C++ files here: run it inside the project's checkout" >&2
    exit 2
fi
# Several files at a time; any difference fails the check.
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$format" --dry-run -Werror --style=file; then
    echo "check_format.sh: the files above differ from .clang-format's layout: run clang-format -i on them" >&2
    exit 1
fi
echo "check_format.sh: ${#files[@]} files as .clang-format lays them out"
