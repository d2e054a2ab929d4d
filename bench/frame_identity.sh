#!/usr/bin/env bash
# Whether two players draw a demo to the same bytes, every frame of it: each
# captures the demo (or a part) with --frame-sums, and the two sum files are
# compared line by line. For changes meant to leave the picture alone, such as
# speed work; heavy (a whole drawing of the demo per player), so no unit test.
#
#   bench/frame_identity.sh QUORVEX BASELINE_QUORVEX DEMO_DIR [OUT_DIR]
#
# The environment may set SIZE (default the script's window size), FPS
# (default 60), FROM and TO (script times in ms). The sum files stay in
# OUT_DIR (default a scratch folder, removed afterwards) as new.txt and
# base.txt; a baseline sum file kept from an earlier run can be reused by
# naming it in BASE_SUMS instead of a baseline player ("-").
# Exit status 0 when every frame is the same, 1 when any differs.
set -euo pipefail

player=${1:?the quorvex program}
baseline=${2:?the baseline quorvex program, or - with BASE_SUMS}
demo=${3:?the demo folder}
out=${4:-}
if [ -z "$out" ]; then
    out=$(mktemp -d /tmp/quorvex-identity-XXXXXX)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

options=(--frame-sums --fps "${FPS:-60}")
[ -n "${SIZE:-}" ] && options+=(--size "$SIZE")
[ -n "${FROM:-}" ] && options+=(--from "$FROM")
[ -n "${TO:-}" ] && options+=(--to "$TO")

sums() {
    local program=$1 name=$2
    rm -rf "$out/$name.run"
    if ! "$program" --capture "$out/$name.run" "${options[@]}" "$demo" >/dev/null 2>"$out/$name.err"; then
        echo "$program failed:" >&2
        tail -3 "$out/$name.err" >&2
        exit 2
    fi
    mv "$out/$name.run/frame-sums.txt" "$out/$name.txt"
    rm -rf "$out/$name.run"
}

sums "$player" new
if [ "$baseline" = - ]; then
    cp "${BASE_SUMS:?BASE_SUMS must name the sum file of the baseline}" "$out/base.txt"
else
    sums "$baseline" base
fi

frames=$(wc -l <"$out/new.txt")
if cmp -s "$out/new.txt" "$out/base.txt"; then
    echo "$frames frames, every one the same (${SIZE:-script size}, ${FPS:-60} fps)"
    exit 0
fi
differing=$(diff "$out/base.txt" "$out/new.txt" | grep -c '^>' || true)
echo "$differing of $frames frames differ (${SIZE:-script size}, ${FPS:-60} fps); the first (index, time, sum):"
diff "$out/base.txt" "$out/new.txt" | grep '^[<>]' | head -6
exit 1
