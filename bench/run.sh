#!/usr/bin/env bash
# Runs every benchmark and prints one table: figure, target, measured, pass or fail.
# The tick costs run headless, each present against a copy of the bytes it writes, measured
# in the same run; the window's figures come from the real window under a virtual
# display; the web page's, per browser engine, against two floor pages measured in the
# same run (bench/web_bench.mjs); and Lighthouse's four scores for the site as a phone
# meets it (bench/lighthouse.mjs). Takes about twenty minutes: ten for the presents, timed
# in whole loops of every scene in four layouts, most of the rest in the browsers.
#
# It measures the build a user gets: build/, configured as tools/run.sh configures it,
# with the project's default build type.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target tick_cost_bench window_driver >/dev/null
# The flags the stage and its compositor are built with: those of the default build type
# unless build/ was configured with another (written by bench/CMakeLists.txt, whatever the
# generator).
flags=$(cat build/bench/compile_flags.txt)
ticks=$(build/bin/tick_cost_bench 2>/dev/null | sed -n '/^figure/,$p')
window=$(xvfb-run -a -s "-screen 0 1024x768x24" build/bin/window_driver 2>/dev/null)
# The same window on a screen scaled twice, as a laptop's is.
scaled=$(QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2400x1800x24" build/bin/window_driver 2>/dev/null |
  grep -E '^(CPU|peak)')
# WebKitGTK draws into a real window: the web bench runs under a virtual display.
web=$(tools/build-web.sh >/dev/null &&
      xvfb-run -a -s "-screen 0 1280x1024x24" node bench/web_bench.mjs build-web/site)
lighthouse=$(node bench/lighthouse.mjs build-web/site)
printf '%s\n' "$ticks" | sed '/^(/d'
printf '%s\n' "$window" "$scaled" "$web" "$lighthouse" | sed '/^figure/d;/^(/d'
printf '%s\n' "$ticks" "$window" "$web" "$lighthouse" | sed -n '/^(/p'
echo "(built with: $flags)"
