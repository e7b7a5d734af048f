#!/usr/bin/env bash
# Before and after on one machine: builds another revision's tick_cost_bench in a temporary
# worktree and this checkout's beside it, each with its own CMake and the default build
# type (as bench/run.sh builds), runs the two alternately, and prints each figure's time in
# µs, the least and the most over the rounds, rows matched by name; "—" where one bench has
# no such row.
#
#   bench/compare.sh REV [rounds, default 3] [layouts]
#
# With layouts, this checkout's bench times the presents only of the layouts whose name
# holds it (its --layouts; "none" for none), since the presents of all four take about ten
# minutes a run on an idle machine, and the frames and the full composition about one.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "compare.sh: $*" >&2
  exit 1
}

[ $# -ge 1 ] && [ $# -le 3 ] || fail "usage: bench/compare.sh REV [rounds] [layouts]"
rev=$1
rounds=${2:-3}
after_args=()
[ $# -lt 3 ] || after_args=("--layouts=$3")
[[ $rounds =~ ^[1-9][0-9]*$ ]] || fail "rounds must be a whole number above 0, not '$rounds'"
commit=$(git rev-parse --verify --quiet "$rev^{commit}") || fail "no such revision: $rev"
git cat-file -e "$commit:bench/tick_cost_bench.cpp" 2>/dev/null || fail "$rev has no bench/tick_cost_bench.cpp"

tmp=$(mktemp -d)
cleanup() {
  git worktree remove --force "$tmp/src" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
git worktree add --detach --quiet "$tmp/src" "$commit" || fail "cannot check out $rev in $tmp/src"

# Builds tick_cost_bench from source folder $1 in build folder $2; on failure shows the
# end of the log and names the revision.
build() {
  if ! { cmake -S "$1" -B "$2" && cmake --build "$2" -j"$(nproc)" --target tick_cost_bench; } >"$2.log" 2>&1; then
    tail -n 20 "$2.log" >&2
    fail "the tick_cost_bench of $3 did not build (the end of its log is above)"
  fi
}
echo "building $rev and this checkout ..." >&2
build "$tmp/src" "$tmp/before" "$rev"
build . "$tmp/after" "this checkout"

# Runs bench $1 with the arguments after $2 and appends its output to $2.
run() {
  local bench=$1 out=$2
  shift 2
  "$bench" "$@" 2>/dev/null >>"$out" || fail "$bench failed"
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq "$rounds"); do
  echo "round $round of $rounds ..." >&2
  run "$tmp/before/bin/tick_cost_bench" "$tmp/before.out"
  run "$tmp/after/bin/tick_cost_bench" "$tmp/after.out" "${after_args[@]}"
done

# A row of a table is its figure's name, up to the target, and its time: the first
# "(N us" after the name.
python3 - "$rev" "$tmp/before.out" "$tmp/after.out" <<'EOF'
import re
import sys

row = re.compile(r"^(.*?\S) +(?:<= |\(reference\)|\(to compare\)).*?\(([0-9.]+) us")
rev, outputs = sys.argv[1], sys.argv[2:]
names, times = [], [{}, {}]
for side in (1, 0):
    with open(outputs[side], encoding="utf-8") as output:
        for line in output:
            match = row.match(line)
            if match:
                name = match.group(1)
                if name not in names:
                    names.append(name)
                times[side].setdefault(name, []).append(float(match.group(2)))


def span(side, name):
    got = times[side].get(name)
    return f"{min(got):.1f} – {max(got):.1f}" if got else "—"


print(f"{'figure (µs: least – most)':52} {rev:>20} {'this checkout':>20}")
for name in names:
    print(f"{name:52} {span(0, name):>20} {span(1, name):>20}")
EOF
echo "(each bench run $rounds times, alternately; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after)"
