#!/usr/bin/env bash
# Builds the program in build/ and starts it. The tests are left out of the build, since
# what they need is installed only for the test command (tools/setup.sh tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target animatsiya
# Qt wants a private runtime folder and says so where there is none, as in a bare
# environment or a root shell: it gets one for this run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  build/bin/animatsiya
  exit
fi
exec build/bin/animatsiya
