#!/usr/bin/env bash
# The wall time of --render against the demo's own length, against the
# drawing alone and against a baseline player in the same run, and how close
# each video comes to the frames: SSIM (ffmpeg's ssim filter, compared in
# RGB) against a lossless render of the same frames.
#
#   bench/render_timing.sh QUORVEX DEMO_DIR SIZE [BASELINE_QUORVEX] [-- PLAYER_ARGS...]
#
# SIZE is WxH (800x600, 1920x1080). PLAYER_ARGS go to every run, for
# example --from 30000 --to 50000 for a part of the demo, or --quality small
# (the baseline is given only the arguments it knows: --quality is left out
# for it). A baseline from before --quality renders as it always did.
# LOSSLESS=FILE takes an earlier lossless render of the same frames instead
# of making one; KEEP=DIR keeps the videos there.
#
# A whole demo takes a while: each render and the drawing alone take about
# as long as the demo at 800 x 600, several times that at 1920 x 1080, and
# each SSIM about half the demo's length. Run it on a quiet machine: the
# figures move by half under load, so the load average is printed with them.
set -euo pipefail

player=${1:?the quorvex program}
demo=${2:?the demo folder}
size=${3:?WxH}
shift 3
baseline=
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    baseline=$1
    shift
fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
args=("$@")

width=${size%x*}
height=${size#*x}
fps=60
from=0
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
    --fps) fps=${args[i + 1]} ;;
    --from | --start) from=${args[i + 1]} ;;
    esac
done
# What a player without --quality can be given.
baseline_args=()
for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --quality ]; then
        i=$((i + 1))
        continue
    fi
    baseline_args+=("${args[i]}")
done

work=$(mktemp -d /tmp/quorvex-render-timing-XXXXXX)
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
now() { date +%s.%N; }
# Seconds between two clock readings.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# render OUT PLAYER ARGS...: the wall time of the whole run, start-up and mux included.
render() {
    local out=$1 program=$2 t0 t1
    shift 2
    t0=$(now)
    if ! "$program" --render "$out" --size "$size" "$@" "$demo" 2>"$work/err"; then
        tr '\r' '\n' <"$work/err" | tail -3 >&2
        echo "render failed: $program" >&2
        exit 1
    fi
    t1=$(now)
    elapsed "$t0" "$t1"
}

# The end time of the last render (its last progress line: "frame N of N (T ms)").
end_time() { tr '\r' '\n' <"$work/err" | sed -n 's/.* of [0-9]* (\([0-9]*\) ms).*/\1/p' | tail -1; }
frames_of() { tr '\r' '\n' <"$work/err" | sed -n 's/^render: \([0-9]*\) frame(s).*/\1/p' | tail -1; }

# SSIM of VIDEO against the lossless frames, both in RGB; a padded video
# (odd sizes) is cut back to the frames' size first.
ssim() {
    ffmpeg -nostdin -loglevel info -i "$1" -i "$lossless" \
        -lavfi "[0]crop=$width:$height:0:0,format=gbrp[a];[1]format=gbrp[b];[a][b]ssim" -f null - 2>&1 |
        sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

load_before=$(load)
new_time=$(render "$work/new.mp4" "$player" "${args[@]}")
frames=$(frames_of)
end=$(end_time)
length=$(awk -v n="$frames" -v f="$fps" 'BEGIN { printf "%.1f", n / f }')

base_time=
if [ -n "$baseline" ]; then
    base_time=$(render "$work/base.mp4" "$baseline" "${baseline_args[@]}")
fi

# The same frames drawn and not read back: the capture's own clock.
rm -rf "$work/drawn"
drawing=$("$player" --capture "$work/drawn" --frames $((end - 1)) --size "$size" --from "$from" --fps "$fps" "$demo" 2>&1 |
    tr '\r' '\n' | sed -n 's/.* in \([0-9.]*\) s.*/\1/p' | tail -1)
load_after=$(load)

lossless=${LOSSLESS:-}
if [ -z "$lossless" ]; then
    lossless="$work/lossless.mp4"
    lossless_args=()
    for ((i = 0; i < ${#args[@]}; i++)); do
        if [ "${args[i]}" = --quality ]; then
            i=$((i + 1))
            continue
        fi
        lossless_args+=("${args[i]}")
    done
    render "$lossless" "$player" "${lossless_args[@]}" --quality lossless >/dev/null
fi

echo "render of $length s of demo ($frames frames at $fps fps) at $size; load average $load_before before, $load_after after"
echo "  this player:   $new_time s, $(ratio "$new_time" "$length") x the demo's length, SSIM $(ssim "$work/new.mp4"), $(megabytes "$work/new.mp4") MB"
if [ -n "$baseline" ]; then
    echo "  baseline:      $base_time s, $(ratio "$base_time" "$length") x the demo's length, SSIM $(ssim "$work/base.mp4"), $(megabytes "$work/base.mp4") MB"
    echo "  this player takes $(ratio "$new_time" "$base_time") x the baseline's time"
fi
echo "  drawing alone: $drawing s, $(ratio "$drawing" "$length") x the demo's length"
if [ -n "${KEEP:-}" ]; then
    mkdir -p "$KEEP"
    cp "$work"/*.mp4 "$KEEP"/
fi
