#!/usr/bin/env bash
# Draws the README's pictures into tools/art/pictures/:
#   panel.png         every gauge of aircraft/panel.cfg after 100 updates
#   engine_start.png  the left engine's starter, running flag, temperature,
#                     propeller speed and the gauges' readings over 900 updates
# Usage: tools/art/readme_pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
host=$build/bin/panelhost
out=tools/art/pictures
mkdir -p "$out"

"$host" snapshot --panel aircraft/panel.cfg --updates 100 --out "$out/panel.png"
"$host" run --panel aircraft/panel.cfg --updates 900 --plot "$out/engine_start.png" \
    --plot-tokens 0x84,0x191,0x196,0x90,0x2BC \
    --plot-elements "Taliq L-NG#1,Taliq L-ITT#1,Taliq L-RPM#1"
