#!/usr/bin/env bash
# Time-loop benchmark of the modelling program.
#
# For square padded models of 400, 1000 and 4000 cells a side, runs the real
# program with 1 and 8 threads and no snapshots, twice per repetition with
# different step counts, so that reading, set-up and the output files cancel in
# the difference. Prints, as medians over the repetitions: padded-cell updates
# per second of the time loop, the bytes per second they imply at 128 bytes per
# cell and step, the machine's triad bandwidth (1 and 8 threads, measured in
# the same run, before each model size), the ratio of the 4000 and the 1000
# model to their bandwidth bounds, and the speed-up of 8 threads over one on
# the 400 model.
#   bash bench/run.sh [repetitions]     (default 5, at least 1)
#   SULV2D_BIN=path/to/sulv2d_p2 bash bench/run.sh [repetitions]
# SULV2D_BIN measures another build of the program (say, an older one, for a
# before-and-after comparison); by default the optimised build of this tree is
# made and measured. SULV2D_BIND=false leaves the 8 threads unbound too.
# The 4000 model needs about 1.6 GB and the triad 1.5 GB (not at the same
# time); a full run takes about three minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-5}
if ! [[ $reps =~ ^[1-9][0-9]*$ ]]; then
    echo "uso: bash bench/run.sh [repeticoes >= 1]" >&2
    exit 2
fi
root=$PWD
if [ -n "${SULV2D_BIN:-}" ]; then
    prog=$(realpath "$SULV2D_BIN")
else
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release -j 4 --target sulv2d_p2 >/dev/null
    prog=$root/build/release/sulv2d_p2
fi
work=$root/build/bench
mkdir -p "$work"
g++ -O3 -march=native -fopenmp -o "$work/triad" bench/triad.cpp
g++ -O2 -o "$work/gera_modelo" bench/gera_modelo.cpp

# With 8 threads each thread of the program and of the triad stays on one
# processor (OMP_PROC_BIND, one of OpenMP's standard controls): unbound, two
# threads of a team can share one processor for a while, and a team that waits
# for its last thread at the end of every sweep then stalls. A single thread is
# left where the system puts it (bound, it would sit on the first processor
# whatever else runs there).
liga() { if [ "$1" -gt 1 ]; then echo "OMP_PROC_BIND=${SULV2D_BIND:-true}"; else echo "OMP_PROC_BIND=false"; fi; }

calc() { awk "BEGIN { printf \"%.10g\", $* }"; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# Triad samples, taken before each model size so that they see the machine as
# the program runs on it: each sample is the median of 7 passes over three
# arrays of 512 MB (16 times the last-level cache) with 1 or 8 threads.
porbloco=$(((reps + 2) / 3))
[ "$porbloco" -ge 2 ] || porbloco=2
triad1=()
triad8=()
amostra_triad() {
    local r v
    for ((r = 0; r < porbloco; r++)); do
        v=$(env OMP_NUM_THREADS=1 "$(liga 1)" "$work/triad" 512 7)
        triad1+=("$v")
        v=$(env OMP_NUM_THREADS=8 "$(liga 8)" "$work/triad" 512 7)
        triad8+=("$v")
    done
}

nbord=20
# Writes the inputs of one job into directory $1: padded size $2, steps $3.
# The wavelet has 4 samples (a pre-roll of 2 steps), so that NT >= Nam for
# every step count used, and a frequency of 1000 Hz, which that pre-roll holds
# (2 ms >= 1.5/1000 s), so the program warns of no cut wavelet; the snapshot
# interval exceeds NT: no snapshots.
prepara() {
    local dir=$1 npad=$2 nt=$3 n=$(($2 - 2 * nbord))
    mkdir -p "$dir"
    [ -f "$dir/vp.bin" ] || "$work/gera_modelo" "$n" "$n" "$dir/vp.bin"
    printf '%d %d 10 %d 4 1000 100000000 %d 0.05 0.001 1 1 vp.bin\n' "$n" "$n" "$nt" "$nbord" \
        >"$dir/parsulv.txt"
    printf '1\n%d %d 0 1 0\n' $((n / 2)) $((n / 2)) >"$dir/arqfonte.txt"
    printf '2\n%d 5 0 0 0\n%d 5 0 0 0\n' $((n / 4)) $((3 * n / 4)) >"$dir/arqreceiver.txt"
}

# Wall seconds of one run of the program in directory $1 with $2 threads; a
# run that fails stops the benchmark.
roda() {
    local t0 t1
    t0=$(date +%s.%N)
    if ! (cd "$1" && env OMP_NUM_THREADS=$2 "$(liga "$2")" "$prog" >/dev/null); then
        echo "bench: sulv2d_p2 falhou em $1 com $2 threads" >&2
        exit 1
    fi
    t1=$(date +%s.%N)
    calc "$t1 - $t0"
}

echo "program: $prog  (8 threads $(liga 8), median of $reps repetitions)"
declare -A rate
printf '%-6s %-8s %8s %16s %12s\n' size threads steps "cells/s (loop)" "GB/s @128B"
for npad in 400 1000 4000; do
    amostra_triad
    # Step counts of the short and the long run: the difference is long
    # enough (about a second or more) to stand above the start-up noise.
    case $npad in
        400) nta=10; ntb=2010 ;;
        1000) nta=10; ntb=310 ;;
        4000) nta=4; ntb=34 ;;
    esac
    dir=$work/m$npad
    for th in 1 8; do
        samples=()
        for ((r = 0; r < reps; r++)); do
            prepara "$dir" "$npad" "$nta"
            ta=$(roda "$dir" "$th")
            prepara "$dir" "$npad" "$ntb"
            tb=$(roda "$dir" "$th")
            samples+=("$(calc "$npad * $npad * ($ntb - $nta) / ($tb - $ta)")")
        done
        m=$(printf '%s\n' "${samples[@]}" | median)
        rate[$npad,$th]=$m
        printf '%-6s %-8s %8s %16.4g %12.2f\n' "$npad" "$th" "$((ntb - nta))" "$m" \
            "$(calc "$m * 128 / 1e9")"
    done
done

bw1=$(printf '%s\n' "${triad1[@]}" | median)
bw8=$(printf '%s\n' "${triad8[@]}" | median)
echo
echo "triad a = b + s*c at 32 bytes per element (median of ${#triad1[@]} samples)"
printf '  1 thread : %8.2f GB/s\n  8 threads: %8.2f GB/s\n' "$bw1" "$bw8"

echo
echo "against the bandwidth bounds"
b4000=$(calc "1 / (112 / ($bw8 * 1e9) + 16 / ($bw1 * 1e9))")
printf '  4000, 8 threads : %5.1f %% of the bound (112 B at 8-thread + 16 B at 1-thread bandwidth); target 80 %%\n' \
    "$(calc "100 * ${rate[4000,8]} / $b4000")"
b1000=$(calc "$bw1 * 1e9 / 128")
printf '  1000, 1 thread  : %5.1f %% of the bound (128 B at 1-thread bandwidth); target 75 %%\n' \
    "$(calc "100 * ${rate[1000,1]} / $b1000")"
# A model that fits in the caches has no bandwidth bound to meet; its speed-up
# is a measured figure (the README says why several threads gain little there).
echo
printf '400, 8 threads vs 1: speed-up %.2f\n' "$(calc "${rate[400,8]} / ${rate[400,1]}")"
