#!/usr/bin/env bash
# Whole-process timings of the player against a baseline taken in the same
# run, alternating, so that a loaded machine weighs on both alike.
#
#   bench/player_timing.sh startup QUORVEX DEMO_DIR [ROUNDS]
#     process start to the first frame drawn (the player's --first-frame-time):
#     the demo against an empty script with the same window size, in a
#     one-frame capture each.
#   bench/player_timing.sh capture QUORVEX DEMO_DIR [ROUNDS] [TO_MS]
#     the frame loop of a PNG capture against drawing the same frames
#     without writing them (the capture's own "in N s" line).
set -euo pipefail

mode=${1:?startup or capture}
player=${2:?the quorvex program}
demo=${3:?the demo folder}
rounds=${4:-9}
to=${5:-5000}
size=800x600

work=$(mktemp -d /tmp/quorvex-timing-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
printf 'windowtitle "empty"\r\nwindowsize 800, 600\r\nduration 1000\r\n' >"$work/empty/script.txt"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Milliseconds from just before the start of the process to its first frame.
first_frame() {
    local t0
    t0=$(date +%s%N)
    "$@" --first-frame-time 2>&1 | sed -n 's/^first frame: \([0-9.]*\) s$/\1/p' |
        awk -v t0="$t0" '{ printf "%.1f\n", ($1 - t0 / 1e9) * 1000 }'
}
seconds_in() { "$@" 2>&1 | tr '\r' '\n' | sed -n 's/.* in \([0-9.]*\) s.*/\1/p' | tail -1; }

case "$mode" in
startup)
    : >"$work/a"
    : >"$work/b"
    for ((i = 0; i < rounds; i++)); do
        rm -rf "$work/out"
        first_frame "$player" --capture "$work/out" --frames 0 --size $size "$demo" >>"$work/a"
        rm -rf "$work/out"
        first_frame "$player" --capture "$work/out" --frames 0 --size $size "$work/empty" >>"$work/b"
    done
    a=$(median <"$work/a")
    b=$(median <"$work/b")
    echo "start-up to the first frame, median of $rounds: demo $a ms, empty script $b ms, ratio $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
    ;;
capture)
    : >"$work/a"
    : >"$work/b"
    for ((i = 0; i < rounds; i++)); do
        rm -rf "$work/out"
        seconds_in "$player" --capture "$work/out" --to "$to" --size $size "$demo" >>"$work/a"
        rm -rf "$work/out"
        seconds_in "$player" --capture "$work/out" --frames $((to - 1)) --size $size "$demo" >>"$work/b"
    done
    a=$(median <"$work/a")
    b=$(median <"$work/b")
    echo "frames 0 to $to ms, median of $rounds: capture $a s, drawing only $b s, capture rate $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.0f", 100 * b / a }') % of drawing"
    ;;
*)
    echo "startup or capture" >&2
    exit 2
    ;;
esac
