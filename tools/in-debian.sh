#!/usr/bin/env bash
# Runs a command in a clean clone of this checkout inside a Debian minbase chroot of release
# 12 or 13, with a bare environment, as a newcomer's fresh machine would run it:
#
#   tools/in-debian.sh [--fresh] 12|13 -- COMMAND [ARGUMENT...]
#   e.g. tools/in-debian.sh 13 -- tools/run-tests.sh
#
# The chroot is made once with mmdebstrap, from the Debian mirror that this machine's apt
# already uses, and kept for later runs in $ANIMATSIYA_CHROOTS/RELEASE (default
# /var/tmp/animatsiya-chroots); --fresh makes it anew. Each run clones the committed tree
# afresh into /src/animatsiya there (uncommitted changes stay behind) and runs COMMAND in it
# under env -i: no LANG, no DISPLAY, only PATH and HOME. Needs root (tools/as-root.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: in-debian.sh [--fresh] 12|13 -- COMMAND [ARGUMENT...]"
die() { echo "in-debian: $*" >&2; exit 2; }

fresh=0
if [ "${1:-}" = --fresh ]; then fresh=1; shift; fi
release=${1:-}
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  "") die "no release given; $usage" ;;
  *) die "release '$release' is neither 12 nor 13; $usage" ;;
esac
shift
[ "${1:-}" = -- ] || die "expected -- after the release; $usage"
shift
[ $# -gt 0 ] || die "no command given after --; $usage"

if [ "$(id -u)" -ne 0 ]; then
  again=("$release" -- "$@")
  [ $fresh = 1 ] && again=(--fresh "${again[@]}")
  exec "$here/as-root.sh" "$here/in-debian.sh" "${again[@]}"
fi

checkout=$(git -C "$here/.." rev-parse --show-toplevel)
commit=$(git -C "$checkout" rev-parse HEAD)
chroots=${ANIMATSIYA_CHROOTS:-/var/tmp/animatsiya-chroots}
root=$chroots/$release
mkdir -p "$chroots"

# The Debian entries of this machine's apt sources, one "URI SUITE" a line, from one-line
# lists and deb822 files alike; disabled stanzas and source entries are left out.
apt_sources() {
  local lists=() sources=()
  [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && sources+=("$f"); done
  if [ ${#lists[@]} -gt 0 ]; then
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "${lists[@]}" | awk '$1 == "deb" && NF >= 3 {print $2, $3}'
  fi
  if [ ${#sources[@]} -gt 0 ]; then
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false)$/)
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print uris[u], suites[s]
        types = ""; enabled = ""; nu = 0; ns = 0
      }
      FNR == 1 { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "types") types = $0
        else if (key == "enabled") enabled = tolower($0)
        else if (key == "uris") nu = split($0, uris, " ")
        else if (key == "suites") ns = split($0, suites, " ")
      }
      END { flush() }' "${sources[@]}"
  fi
}

# The same archive for the release asked for: this machine's release's suites
# (CODENAME, CODENAME-updates, CODENAME-security) with the other release's codename.
mirror_entries() {
  local host_codename
  host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$host_codename" ] || die "/etc/os-release names no release codename"
  apt_sources | awk -v host="$host_codename" -v want="$codename" '
    $2 == host || $2 == host "-updates" || $2 == host "-security" {
      suite = $2; sub("^" host, want, suite)
      if (!seen[$1 " " suite]++) print "deb " $1 " " suite " main"
    }'
}

# What this machine's apt needs to reach its mirror: a proxy, and whether the release files'
# dates are checked.
apt_reach_options() {
  local key value
  for key in Acquire::http::Proxy Acquire::https::Proxy Acquire::Check-Valid-Until \
             Acquire::Check-Date; do
    value=$(apt-config dump "$key" 2>/dev/null | awk -v k="$key" 'tolower($1) == tolower(k) {
      sub(/^[^ ]+ "/, ""); sub(/";$/, ""); print; exit }')
    [ -n "$value" ] && printf '%s "%s";\n' "$key" "$value"
  done
  return 0
}

log=$(mktemp)
mounted=()
cleanup() {
  local status=$? pid
  # Whatever the command left running in the chroot (daemons of the tests) would hold the
  # mounts: it ends first.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -TERM "$pid" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null ||
      echo "in-debian: could not unmount ${mounted[i]}" >&2
  done
  rm -f "$log"
  [ -n "${partial:-}" ] && rm -rf "$partial"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One run at a time in a chroot.
exec 9>"$root.lock"
flock -n 9 || die "another run is using $root"

if [ $fresh = 1 ] && [ -e "$root" ]; then
  echo "Removing the Debian $release chroot in $root"
  rm -rf --one-file-system "$root"
fi
if [ ! -f "$root/etc/animatsiya-chroot" ]; then
  if ! command -v mmdebstrap >/dev/null; then
    echo "Installing mmdebstrap"
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends mmdebstrap; } >"$log" 2>&1 ||
      { cat "$log" >&2; die "installing mmdebstrap failed"; }
  fi
  mapfile -t entries < <(mirror_entries)
  [ ${#entries[@]} -gt 0 ] || die "no Debian mirror found in /etc/apt/sources.list or /etc/apt/sources.list.d/"
  options=()
  while read -r option; do options+=(--aptopt="$option"); done < <(apt_reach_options)
  echo "Making a Debian $release ($codename) minbase chroot in $root, from ${entries[0]#deb }"
  rm -rf --one-file-system "$root" "$root.new"
  partial=$root.new
  mmdebstrap --variant=minbase --include=ca-certificates "${options[@]}" \
    "$codename" "$root.new" "${entries[@]}" >"$log" 2>&1 ||
    { cat "$log" >&2; die "mmdebstrap failed to make the Debian $release chroot"; }
  echo "$codename" >"$root.new/etc/animatsiya-chroot"
  mv "$root.new" "$root"
  partial=
fi

for dir in proc sys dev dev/pts dev/shm; do
  mount --bind "/$dir" "$root/$dir"
  mounted+=("$root/$dir")
  # Mounts made under the chroot's /dev stay there, not on the machine's.
  mount --make-rslave "$root/$dir"
done
rm -f "$root/etc/resolv.conf"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The certificate authorities this machine adds to Debian's, for npm among others.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >"$log" 2>&1 ||
    { cat "$log" >&2; die "update-ca-certificates failed in the chroot"; }
fi

if [ -n "$(git -C "$checkout" status --porcelain)" ]; then
  echo "in-debian: uncommitted changes stay behind; the chroot gets commit ${commit:0:12}" >&2
fi
rm -rf --one-file-system "$root/src/animatsiya"
mkdir -p "$root/src"
git clone -q --no-hardlinks "$checkout" "$root/src/animatsiya"
git -C "$root/src/animatsiya" checkout -q --detach "$commit"

echo "Running in Debian $release: $*"
set +e
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root /bin/sh -c 'cd /src/animatsiya && exec "$@"' in-debian "$@"
status=$?
set -e
exit $status
