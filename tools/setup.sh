#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt, or in the lists given as
# arguments, that are missing; then the browser clients of the web tests and bench from
# the npm registry, as pinned in tests/web/package-lock.json.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | grep -v '^\s*$')
# A package that an installed one provides counts as installed (npm comes with some
# builds of nodejs).
declare -A provided=()
while read -r name; do
  [ -n "$name" ] && provided[$name]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ && $2 != "" {print $2}' | tr ',' '\n' | sed 's/([^)]*)//g; s/^ *//; s/ *$//')
missing=()
for package in "${wanted[@]}"; do
  # Read whole: grep -q would stop reading early, and pipefail count the writer's broken pipe.
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] && continue
  [ -n "${provided[$package]:-}" ] && continue
  missing+=("$package")
done
# dpkg's and npm's lines go to a log, shown only if something fails; errors, and su's
# question for root's password where there is no sudo, reach the terminal.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} packages: ${missing[*]}"
  # shellcheck disable=SC2016  # expanded by the root shell
  if ! "$here/as-root.sh" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
         -o Dpkg::Use-Pty=0 --no-install-recommends "$@"' setup "${missing[@]}" >"$log"; then
    cat "$log" >&2
    echo "setup: installing the packages failed" >&2
    exit 1
  fi
  echo "Installed."
fi

# puppeteer-core and selenium-webdriver drive Debian's browsers; they download none.
clients="$here/../tests/web"
if [ ! "$clients/node_modules/.package-lock.json" -nt "$clients/package-lock.json" ]; then
  echo "Installing the browser clients (npm ci in tests/web)"
  if ! (cd "$clients" && npm ci --no-audit --no-fund) >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: installing the browser clients failed" >&2
    exit 1
  fi
fi
