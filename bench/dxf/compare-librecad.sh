#!/usr/bin/env bash
# Loads a DXF and prints it to PDF at fit scale, ours (vt_dxf2pdf) against LibreCAD's
# `dxf2pdf -a`, side by side in one run, on two files of the same generator: 10 lines (the
# baseline: the program with nothing to speak of loaded) and 100,000 lines. For each program it
# reports the median of three runs of wall time, CPU time and peak resident memory; the
# incremental peak (100k-line peak minus baseline peak) and what it costs per line; and the
# ratios ours / LibreCAD of the incremental peak and of the times on the 100k-line file.
#
#     bench/dxf/compare-librecad.sh [build dir]
#
# LibreCAD runs on a virtual display of its own (an Xvfb started here and stopped on exit),
# and /usr/bin/time measures LibreCAD's process only: under `xvfb-run` it would report the
# display server's memory when that is larger. Ours runs on the offscreen platform.
#
# Needs librecad, Xvfb (package xvfb) and GNU time (package time).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$ROOT/build}
OURS=$BUILD/bench/dxf/vt_dxf2pdf
GENERATOR=$ROOT/../shared/bench/make-lines-dxf.py
SMALL=10
LARGE=100000
for tool in librecad Xvfb /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install librecad xvfb time)"; exit 1; }
done
[ -x "$OURS" ] || { echo "build vt_dxf2pdf first: ninja -C $BUILD vt_dxf2pdf"; exit 1; }

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
mkfifo "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/displayfd" >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 20 DISPLAY_NUMBER <"$WORK/displayfd" || { echo "Xvfb did not start"; exit 1; }
PEER_DISPLAY=:$DISPLAY_NUMBER

python3 "$GENERATOR" "$SMALL" "$WORK/small.dxf" >/dev/null
python3 "$GENERATOR" "$LARGE" "$WORK/large.dxf" >/dev/null

# One run: appends "wall cpu peakKiB" to the named result file.
measure() {
    local result=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$WORK/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$WORK/time" >>"$WORK/$result"
}

for run in 1 2 3; do
    for size in small large; do
        (cd "$WORK" && QT_QPA_PLATFORM=offscreen measure "ours.$size" "$OURS" "$size.dxf" ours.pdf)
        (cd "$WORK" && DISPLAY=$PEER_DISPLAY measure "peer.$size" librecad dxf2pdf -a "$size.dxf")
    done
done

# The median of one column (1 wall, 2 CPU, 3 peak) of a result file.
median() { cut -d' ' -f"$2" "$WORK/$1" | sort -n | sed -n 2p; }

for who in ours peer; do
    printf '%s %s %s %s %s\n' "$who" "$(median "$who.large" 1)" "$(median "$who.large" 2)" \
        "$(median "$who.small" 3)" "$(median "$who.large" 3)"
done | awk -v lines=$((LARGE - SMALL)) '
    { wall[$1] = $2; cpu[$1] = $3; base[$1] = $4; peak[$1] = $5; inc[$1] = $5 - $4 }
    END {
        printf "%-9s %7s %7s %14s %13s %16s %15s\n", "", "wall s", "CPU s", "baseline MiB",
            "100k MiB", "incremental MiB", "bytes per line"
        split("ours peer", order, " ")
        for (i = 1; i <= 2; ++i) {
            w = order[i]
            printf "%-9s %7.2f %7.2f %14.1f %13.1f %16.1f %15.0f\n", w == "peer" ? "librecad" : w,
                wall[w], cpu[w], base[w] / 1024, peak[w] / 1024, inc[w] / 1024,
                inc[w] * 1024 / lines
        }
        printf "ratio     %7.2f %7.2f %14s %13s %16.2f\n", wall["ours"] / wall["peer"],
            cpu["ours"] / cpu["peer"], "", "", inc["ours"] / inc["peer"]
        printf "goals: incremental peak <= 0.35 x LibreCAD and <= 100 bytes per line; time <= 0.3 x LibreCAD\n"
    }'
