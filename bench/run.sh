#!/usr/bin/env bash
# Time-loop benchmark of the modelling program.
#
# For square padded models of 400, 1000 and 4000 cells a side, runs the real
# program with 1 and 8 threads and no snapshots, twice per repetition with
# different step counts, so that reading and set-up cancel in the difference.
# Prints, as medians over the repetitions: padded-cell updates per second of
# the time loop, the bytes per second they imply at 128 bytes per cell and
# step, the machine's triad bandwidth (1 and 8 threads) and the ratio to the
# bound of each target.
#   bash bench/run.sh [repetitions]      (default 5; the 4000 model needs ~2 GB)
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-5}
root=$PWD
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target sulv2d_p2 >/dev/null
prog=$root/build/release/sulv2d_p2
work=$root/build/bench
mkdir -p "$work"
g++ -O3 -march=native -fopenmp -o "$work/triad" bench/triad.cpp
g++ -O2 -o "$work/gera_modelo" bench/gera_modelo.cpp

calc() { awk "BEGIN { printf \"%.10g\", $* }"; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

echo "triad bandwidth (median of 7 passes over 3 x 512 MB arrays)"
bw1=$(OMP_NUM_THREADS=1 OMP_PROC_BIND=spread "$work/triad" 512 7)
bw8=$(OMP_NUM_THREADS=8 OMP_PROC_BIND=spread "$work/triad" 512 7)
printf '  1 thread : %8.2f GB/s\n  8 threads: %8.2f GB/s\n\n' "$bw1" "$bw8"

nbord=20
# Writes the inputs of one job into directory $1: padded size $2, steps $3.
prepara() {
    local dir=$1 npad=$2 nt=$3 n=$(($2 - 2 * nbord))
    mkdir -p "$dir"
    [ -f "$dir/vp.bin" ] || "$work/gera_modelo" "$n" "$n" "$dir/vp.bin"
    printf '%d %d 10 %d 60 15 100000000 %d 0.05 0.001 1 1 vp.bin\n' "$n" "$n" "$nt" "$nbord" \
        >"$dir/parsulv.txt"
    printf '1\n%d %d 0 1 0\n' $((n / 2)) $((n / 2)) >"$dir/arqfonte.txt"
    printf '2\n%d 5 0 0 0\n%d 5 0 0 0\n' $((n / 4)) $((3 * n / 4)) >"$dir/arqreceiver.txt"
}

# Wall seconds of one run of the program in directory $1 with $2 threads.
roda() {
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$1" && OMP_NUM_THREADS=$2 "$prog" >/dev/null)
    t1=$(date +%s.%N)
    calc "$t1 - $t0"
}

declare -A rate
printf '%-6s %-8s %16s %12s\n' size threads "cells/s (loop)" "GB/s"
for npad in 400 1000 4000; do
    case $npad in
        400) nta=50; ntb=450 ;;
        1000) nta=20; ntb=120 ;;
        4000) nta=6; ntb=26 ;;
    esac
    dir=$work/m$npad
    for th in 1 8; do
        samples=()
        for ((r = 0; r < reps; r++)); do
            prepara "$dir" "$npad" "$nta"; ta=$(roda "$dir" "$th")
            prepara "$dir" "$npad" "$ntb"; tb=$(roda "$dir" "$th")
            samples+=("$(calc "$npad * $npad * ($ntb - $nta) / ($tb - $ta)")")
        done
        m=$(printf '%s\n' "${samples[@]}" | median)
        rate[$npad,$th]=$m
        printf '%-6s %-8s %16.4g %12.2f\n' "$npad" "$th" "$m" "$(calc "$m * 128 / 1e9")"
    done
done

echo
echo "targets"
b4000=$(calc "1 / (112 / ($bw8 * 1e9) + 16 / ($bw1 * 1e9))")
printf '  4000, 8 threads : %.1f %% of the bound (112 B at 8-thread + 16 B at 1-thread bandwidth); target 80 %%\n' \
    "$(calc "100 * ${rate[4000,8]} / $b4000")"
b1000=$(calc "$bw1 * 1e9 / 128")
printf '  1000, 1 thread  : %.1f %% of the bound (128 B at 1-thread bandwidth); target 75 %%\n' \
    "$(calc "100 * ${rate[1000,1]} / $b1000")"
printf '  400, 8 vs 1     : speed-up %.2f; target 3\n' "$(calc "${rate[400,8]} / ${rate[400,1]}")"
