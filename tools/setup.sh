#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt, or in the lists given as
# arguments, that are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | grep -v '^\s*$')
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing ${#missing[@]} packages: ${missing[*]}"
# dpkg's line for every unpacked package goes to a log, shown only if something fails;
# errors, and su's question for root's password where there is no sudo, reach the terminal.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# shellcheck disable=SC2016  # expanded by the root shell
if ! "$here/as-root.sh" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
       -o Dpkg::Use-Pty=0 --no-install-recommends "$@"' setup "${missing[@]}" >"$log"; then
  cat "$log" >&2
  echo "setup: installing the packages failed" >&2
  exit 1
fi
echo "Installed."
