#!/usr/bin/env bash
# Drawing time of a demo, section by section: each section is drawn as a
# capture that reads back only its last frame (the frames are drawn as in a
# capture, none is written), and timed as a whole process, wall clock and CPU
# (user + system, all of the player's threads, the rasterizer's too), beside
# the section's own length. With a baseline player, each section is drawn by
# both in turn, so a loaded machine weighs on both alike.
#
#   bench/section_timing.sh QUORVEX DEMO_DIR LENGTH_MS [BASELINE_QUORVEX]
#
# LENGTH_MS is the demo's duration (the sample demo's is 134400). The
# environment may set SIZE (default 1920x1080), SECTION (the length of a
# section in ms, default 10000), ROUNDS (runs of each player per section,
# the median is shown; default 1), FROM and TO (only the sections starting
# in FROM <= start < TO, script times in ms).
#
# Real time is a wall time no longer than the section. On a shared machine the
# wall time moves with the load (shown per section as the 1-minute load
# average before it); the CPU time moves much less, and the two players'
# ratio least.
set -euo pipefail

player=${1:?the quorvex program}
demo=${2:?the demo folder}
length=${3:?the demo length in ms}
baseline=${4:-}
size=${SIZE:-1920x1080}
section=${SECTION:-10000}
rounds=${ROUNDS:-1}
from=${FROM:-0}
to=${TO:-$length}

work=$(mktemp -d /tmp/quorvex-sections-XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One drawing-only run of [a, b): "WALL CPU" in seconds; nothing when it failed.
draw() {
    local program=$1 a=$2 b=$3 t0 t1
    rm -rf "$work/out"
    t0=$(date +%s.%N)
    if ! /usr/bin/time -f "%U %S" -o "$work/cpu" "$program" --capture "$work/out" --from "$a" --to "$b" \
        --frames $((b - 1)) --size "$size" "$demo" >/dev/null 2>"$work/err"; then
        echo "$program failed on $a-$b ms:" >&2
        tail -3 "$work/err" >&2
        return 1
    fi
    t1=$(date +%s.%N)
    awk -v t0="$t0" -v t1="$t1" 'NR == 1 { printf "%.2f %.2f\n", t1 - t0, $1 + $2 }' "$work/cpu"
}

printf 'drawing-only capture at %s, sections of %d ms, median of %d run(s); CPU is user + system of the player\n' \
    "$size" "$section" "$rounds"
if [ -n "$baseline" ]; then
    printf '%-15s %8s %8s %8s %6s | %9s %9s %6s | %5s\n' "section (ms)" "length" "wall" "CPU" "real" \
        "base wall" "base CPU" "real" "load"
else
    printf '%-15s %8s %8s %8s %6s | %5s\n' "section (ms)" "length" "wall" "CPU" "real" "load"
fi
for ((a = from; a < to && a < length; a += section)); do
    b=$((a + section))
    ((b > length)) && b=$length
    load=$(cut -d' ' -f1 /proc/loadavg)
    : >"$work/new"
    : >"$work/base"
    for ((i = 0; i < rounds; i++)); do
        draw "$player" "$a" "$b" >>"$work/new"
        if [ -n "$baseline" ]; then draw "$baseline" "$a" "$b" >>"$work/base"; fi
    done
    seconds=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", (b - a) / 1000 }')
    wall=$(cut -d' ' -f1 "$work/new" | median)
    cpu=$(cut -d' ' -f2 "$work/new" | median)
    real=$(awk -v w="$wall" -v s="$seconds" 'BEGIN { print (w <= s ? "yes" : "no") }')
    if [ -n "$baseline" ]; then
        bwall=$(cut -d' ' -f1 "$work/base" | median)
        bcpu=$(cut -d' ' -f2 "$work/base" | median)
        breal=$(awk -v w="$bwall" -v s="$seconds" 'BEGIN { print (w <= s ? "yes" : "no") }')
        printf '%-15s %6s s %6.1f s %6.1f s %6s | %7.1f s %7.1f s %6s | %5s\n' "$a-$b" "$seconds" "$wall" "$cpu" \
            "$real" "$bwall" "$bcpu" "$breal" "$load"
    else
        printf '%-15s %6s s %6.1f s %6.1f s %6s | %5s\n' "$a-$b" "$seconds" "$wall" "$cpu" "$real" "$load"
    fi
done
