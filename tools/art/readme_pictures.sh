#!/usr/bin/env bash
# Draws the README's pictures into tools/art/pictures/:
#   panel.png         every gauge of aircraft/panel.cfg after 100 updates
#   engine_start.png  the left engine's start with the aircraft model on: starter,
#                     running flag, temperature and propeller tokens and the
#                     Ng, ITT and torque gauges' readings (engine_start_plot.lua)
# Usage: tools/art/readme_pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
host=$build/bin/panelhost
out=tools/art/pictures
mkdir -p "$out"

"$host" snapshot --panel aircraft/panel.cfg --updates 100 --out "$out/panel.png"
"$host" script tools/art/engine_start_plot.lua "$out/engine_start.png"
