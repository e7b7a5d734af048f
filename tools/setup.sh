#!/usr/bin/env bash
# Installs the missing Debian packages for a purpose, as this Debian release names them:
#
#   tools/setup.sh [run|web|package|tests|long]...   (default: run)
#
#   run      building and running the program (tools/packages.txt): the README's run command
#   web      building and serving the web edition (packages-web.txt)
#   package  building the Debian package (packages-package.txt)
#   tests    the test suite and benchmarks, the web edition and the package included
#            (packages-tests.txt, then the browser clients from the npm registry as pinned
#            in tests/web/package-lock.json); tools/run-tests.sh asks for it itself
#   long     the long checks (packages-long.txt), beyond the tests
#
# A line "12: NAME" in a list is for Debian 12 alone, "13: NAME" for Debian 13 alone.
# Installs as root, or as a user through sudo, or su where there is no sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- run
lists=("$here/packages.txt")
npm_clients=0
for purpose in "$@"; do
  case "$purpose" in
    run) ;;
    web) lists+=("$here/packages-web.txt") ;;
    package) lists+=("$here/packages-package.txt") ;;
    tests) lists+=("$here"/packages-{web,package,tests}.txt); npm_clients=1 ;;
    long) lists+=("$here"/packages-{web,package,tests,long}.txt); npm_clients=1 ;;
    *) echo "setup: unknown purpose '$purpose' (run, web, package, tests or long)" >&2; exit 2 ;;
  esac
done

release=$(. /etc/os-release && echo "${VERSION_ID:-}")
case "$release" in
  12|13) ;;
  *) echo "setup: this is $(. /etc/os-release && echo "${PRETTY_NAME:-an unknown system}"), not Debian 12 or 13" >&2
     exit 1 ;;
esac
# The names for this release: plain lines, and "RELEASE: NAME" lines of this release.
mapfile -t wanted < <(cat "${lists[@]}" | sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' |
  awk -v release="$release" -F': *' 'NF == 1 && $1 != "" { print } NF == 2 && $1 == release { print $2 }' |
  sort -u)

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

# apt's, dpkg's and npm's lines, standard output and errors alike, go to a log, shown only
# if something fails; su's question for root's password where there is no sudo reaches the
# terminal.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian $release packages for $*: ${missing[*]}"
  # The root shell writes the log itself, so that only su's question comes before it. The
  # download and the unpacking each say how far they are, a line every tenth.
  # shellcheck disable=SC2016  # expanded by the root shell
  if ! "$here/as-root.sh" bash -c 'set -o pipefail; log=$1; shift; exec 2>"$log"
         apt-get update -qq >&2 &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o Dpkg::Use-Pty=0 \
           -o APT::Status-Fd=3 --no-install-recommends "$@" 3>&1 >&2 |
         awk -F: '\''
           $1 == "dlstatus" && $3 >= next_dl { printf "  downloading: %d%%\n", $3; fflush(); next_dl = int($3 / 10) * 10 + 10 }
           $1 == "pmstatus" && $3 >= next_pm { printf "  installing: %d%%\n", $3; fflush(); next_pm = int($3 / 10) * 10 + 10 }'\''
       ' setup "$log" "${missing[@]}"; then
    cat "$log" >&2
    echo "setup: installing the packages failed" >&2
    exit 1
  fi
  echo "Installed."
fi

# puppeteer-core and selenium-webdriver drive Debian's browsers; they download none.
clients="$here/../tests/web"
if [ $npm_clients = 1 ] &&
   [ ! "$clients/node_modules/.package-lock.json" -nt "$clients/package-lock.json" ]; then
  echo "Installing the browser clients from the npm registry (npm ci in tests/web)"
  if ! (cd "$clients" && npm ci --no-audit --no-fund --no-progress) >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: installing the browser clients failed" >&2
    exit 1
  fi
fi
