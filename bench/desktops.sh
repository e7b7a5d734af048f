#!/usr/bin/env bash
# The window's cost on the desktops people run: the CPU of the real main window at each
# speed and its peak resident memory, under X11 (Xvfb and openbox) and under GNOME's mutter,
# KDE's kwin_wayland and wlroots' sway (tools/wayland_desktop.py), each at scale 1 and 2.
# Every round measures every desktop once, one after the other; each figure is the median
# over the rounds, each ratio is to X11 at scale 1 in the same round, and a row passes when
# its worst round meets the target.
#
#   bench/desktops.sh [rounds, default 3] [seconds per speed, default 5]
#
# No GPU here: the compositors draw in software and their own load is high, but the
# program's figures are its own. On Debian 13 as on 12: tools/in-debian.sh 13 --
# bench/desktops.sh. X11 at scale 2 is Qt told so, as KDE tells it
# (QT_SCREEN_SCALE_FACTORS).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
seconds=${2:-5}
[[ $rounds =~ ^[1-9][0-9]*$ && $seconds =~ ^[1-9][0-9]*$ ]] ||
  { echo "desktops.sh: rounds and seconds must be positive whole numbers" >&2; exit 2; }
tools/setup.sh tests
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target window_driver >/dev/null
driver=$PWD/build/bin/window_driver
desktop=$PWD/tools/wayland_desktop.py
desktops=("x11 1" "x11 2" "mutter 1" "mutter 2" "kwin 1" "kwin 2" "sway 1" "sway 2")

results=$(mktemp)
scratch=("$results")
trap 'rm -rf "${scratch[@]}"' EXIT
# Qt wants a private runtime folder; a bare environment has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  scratch+=("$XDG_RUNTIME_DIR")
fi

# One run of the window driver on one desktop: "normal fast peak" (%, %, MB).
measure() {
  local name=$1 scale=$2 out
  if [ "$name" = x11 ]; then
    local factors=()
    [ "$scale" = 1 ] || factors=(env QT_SCALE_FACTOR="$scale")
    # With a D-Bus session of its own, as each Wayland desktop has.
    out=$(env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-screen 0 $((1600 * scale))x$((1360 * scale))x24" dbus-run-session -- \
      sh -c 'openbox --sm-disable >/dev/null 2>&1 & sleep 1; exec "$@"' x11 "${factors[@]}" "$driver" "$seconds")
  else
    out=$(QT_QPA_PLATFORM=wayland "$desktop" run "$name" "$scale" -- "$driver" "$seconds")
  fi
  awk '/^CPU, normal/ { n = $(NF-2) } /^CPU, fast/ { f = $(NF-2) } /^peak resident/ { m = $(NF-2) }
       END { if (n == "" || f == "" || m == "") exit 1; print n, f, m }' <<<"$out" ||
    { echo "desktops.sh: no figures from the window on $name at scale $scale:" >&2; echo "$out" >&2; exit 1; }
}

for round in $(seq "$rounds"); do
  for d in "${desktops[@]}"; do
    read -r name scale <<<"$d"
    echo "round $round: $name at scale $scale" >&2
    echo "$round $name $scale $(measure "$name" "$scale")" >>"$results"
  done
done

awk -v rounds="$rounds" -v seconds="$seconds" '
  function median(list, n,   a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $2 " " $3; if (!(key in seen)) { order[++count] = key; seen[key] = 1 }
    normal[key] = normal[key] " " $4; fast[key] = fast[key] " " $5
    if ($6 > peak[key]) peak[key] = $6
    n[$1, key] = $4; f[$1, key] = $5 }
  END {
    printf "%-22s %8s %13s %8s %13s %10s  %s\n", "desktop, scale", "normal", "x X11 (worst)", "fast",
           "x X11 (worst)", "peak RSS", "result"
    for (i = 1; i <= count; i++) {
      key = order[i]; split(key, k, " ")
      rn = ""; rf = ""; wn = 0; wf = 0
      for (r = 1; r <= rounds; r++) {
        a = n[r, key] / n[r, "x11 1"]; b = f[r, key] / f[r, "x11 1"]
        rn = rn " " a; rf = rf " " b; if (a > wn) wn = a; if (b > wf) wf = b
      }
      name = k[1] == "x11" ? "X11 (Xvfb + openbox)" : k[1] == "kwin" ? "kwin_wayland" : k[1]
      limit = k[2] == 1 ? 40 : 60
      result = "-"
      if (k[1] != "x11") result = (wn <= 2 && wf <= 1.5 && peak[key] <= limit) ? "pass" : "FAIL"
      printf "%-22s %7.2f%% %5.1f (%5.1f) %7.2f%% %5.1f (%5.1f) %7.1f MB  %s\n", name ", " k[2],
             median(normal[key]), median(rn), wn, median(fast[key]), median(rf), wf, peak[key], result
    }
    printf "(program CPU in %% of one core, median of %d interleaved rounds of %d s per speed; ratio to X11 at scale 1 in the same round, worst round in parentheses; targets on Wayland: normal <= 2 x, fast <= 1.5 x, peak RSS <= 40 MB at scale 1 and 60 MB at scale 2)\n", rounds, seconds
  }' "$results"
