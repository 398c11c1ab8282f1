#!/usr/bin/env bash
# Times loading the shared 100k-line DXF and printing it to PDF at fit scale, ours against
# LibreCAD's `dxf2pdf -a`, side by side in one run: median wall time, CPU time and peak memory
# of three runs each, and the ratios.
#
#     bench/dxf/compare-librecad.sh [build dir]
#
# Needs librecad, xvfb-run (package xvfb) and GNU time (package time).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$ROOT/build}
OURS=$BUILD/bench/dxf/vt_dxf2pdf
GENERATOR=$ROOT/../shared/bench/make-lines-dxf.py
for tool in librecad xvfb-run /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install librecad xvfb time)"; exit 1; }
done
[ -x "$OURS" ] || { echo "build vt_dxf2pdf first: ninja -C $BUILD vt_dxf2pdf"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 "$GENERATOR" 100000 "$WORK/lines.dxf" >/dev/null

# One run: prints "wall cpu peakKB".
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$WORK/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$WORK/time"
}
median() { sort -n | sed -n 2p; }

for run in 1 2 3; do
    (cd "$WORK" && QT_QPA_PLATFORM=offscreen measure "$OURS" lines.dxf ours.pdf) >>"$WORK/ours"
    (cd "$WORK" && measure xvfb-run -a librecad dxf2pdf -a lines.dxf) >>"$WORK/peer"
done

report() {
    local wall cpu mem
    wall=$(cut -d' ' -f1 "$WORK/$1" | median)
    cpu=$(cut -d' ' -f2 "$WORK/$1" | median)
    mem=$(cut -d' ' -f3 "$WORK/$1" | median)
    echo "$wall $cpu $mem"
}
read -r ow oc om < <(report ours)
read -r pw pc pm < <(report peer)
printf '%-10s %8s %8s %10s\n' "" "wall s" "CPU s" "peak MiB"
printf '%-10s %8s %8s %10d\n' ours "$ow" "$oc" $((om / 1024))
printf '%-10s %8s %8s %10d\n' librecad "$pw" "$pc" $((pm / 1024))
awk -v ow="$ow" -v pw="$pw" -v oc="$oc" -v pc="$pc" -v om="$om" -v pm="$pm" 'BEGIN {
    printf "ratio      %8.2f %8.2f %10.2f   (ours / librecad; goal <= 0.50)\n", ow / pw, oc / pc, om / pm }'
