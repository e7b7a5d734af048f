#!/usr/bin/env bash
# Runs a command as root: directly when root already, else through sudo, else through su
# (which asks for root's password) on a machine without sudo.
#
#   tools/as-root.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -gt 0 ] || { echo "as-root: usage: as-root.sh COMMAND [ARGUMENT...]" >&2; exit 2; }
if [ "$(id -u)" -eq 0 ]; then
  exec "$@"
elif command -v sudo >/dev/null; then
  exec sudo "$@"
elif command -v su >/dev/null; then
  exec su root -c "$(printf '%q ' "$@")"
fi
echo "as-root: $1 needs root, and there is neither sudo nor su to become root" >&2
exit 1
