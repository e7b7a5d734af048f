#!/usr/bin/env bash
# Builds the program's Debian package in build/ and installs it with apt-get, as root or as
# a user (tools/as-root.sh); "tools/install-package.sh remove" takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = remove ]; then
  exec tools/as-root.sh apt-get remove -y animatsiya
fi
[ $# -eq 0 ] || { echo "install-package: unknown argument $1 (none, or remove)" >&2; exit 2; }
tools/setup.sh package
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
(cd build && cpack -G DEB >/dev/null)
package=$(ls -t build/animatsiya_*.deb | head -n 1)
exec tools/as-root.sh apt-get install -y "./$package"
