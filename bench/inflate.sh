#!/usr/bin/env bash
# Inflating only: for each tree size (256 MiB and 1 GiB by default), builds a zpack package of
# a synthetic tree and times inflating its payload with ParallelInflater on every core, with
# the package reader's single-stream uncompression of today (CompressHelper, ISA-L where the
# build has it), with one plain zlib stream, and the same tree as a gzip tarball with ISA-L's
# `igzip -dc` and with `pigz -dc`, all into nothing. Also ParallelInflater on the same tree
# written as one zlib stream (a writer without standalone blocks), which must take the
# single-stream path at the single-stream speed, and on the same tree written as one stream
# with a sync flush after every 512 KiB (blocks that refer back across the flushes), which
# the single-stream inflate takes from the second block on. Prints every run, the median
# times, the ratios and the peak resident memory.
#
#   bench/inflate.sh [rounds]     (default 3; BUILD_DIR, BENCH_DIR and BENCH_SIZES may be set,
#                                  BENCH_SIZES in MiB, e.g. "256 1024")
#
# Disk: each size keeps its tree, its package, the two one-stream packages and the tarball
# (about 3.1 times the tree) in sandbox/bench-inflate/: 4 GB for both sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-3}
sizes=${BENCH_SIZES:-256 1024}
level=6

. tools/deps.sh
install_dependencies

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target zpack inflate_bench >/dev/null
zpack=$root/$build/bin/zpack
bench=$root/$build/bench/inflate_bench
work=${BENCH_DIR:-$root/sandbox/bench-inflate}
mkdir -p "$work"

# The trees of bench/run.sh: many small files, fewer medium and some large ones; text-like,
# half-random and incompressible contents.
. bench/synthetic.sh

run_timed() { # command...
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null
    cat "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

tools=(parallel today zlib igzip pigz onestream syncstream)
run_tool() { # tool size
    local package=$work/data-$2.bin
    case $1 in
        parallel|today|zlib) run_timed "$bench" "$1" "$package" ;;
        onestream) run_timed "$bench" parallel "$work/onestream-$2.bin" ;;
        syncstream) run_timed "$bench" parallel "$work/syncstream-$2.bin" ;;
        igzip) run_timed igzip -dc "$work/tree-$2.tar.gz" ;;
        pigz) run_timed pigz -dc "$work/tree-$2.tar.gz" ;;
    esac
}

echo "Cores: $(nproc); zlib level $level; $rounds rounds; inflating into nothing"
summary=()
for size in $sizes; do
    tree=$work/tree-$size
    [ -f "$tree.complete" ] || { echo "Making the synthetic tree of $size MiB in $tree ..."; make_package_tree "$tree" "$size"; }
    package=$work/data-$size.bin
    [ -f "$package" ] || "$zpack" build --source "$tree" --target-folder '$install' --version-name Bench \
        --version-number 1 --config-file Bench/none.xml --level "$level" --quiet --output "$package" >/dev/null 2>&1
    [ -f "$work/onestream-$size.bin" ] || "$bench" rewrite "$package" "$work/onestream-$size.bin"
    [ -f "$work/syncstream-$size.bin" ] || "$bench" rewrite-sync "$package" "$work/syncstream-$size.bin"
    [ -f "$work/tree-$size.tar.gz" ] || tar -C "$tree" -cf - . | pigz -"$level" > "$work/tree-$size.tar.gz"
    echo "== Tree $size MiB: package $(( $(stat -c %s "$package") / 1024 / 1024 )) MiB, one-stream package $(( $(stat -c %s "$work/onestream-$size.bin") / 1024 / 1024 )) MiB, tarball $(( $(stat -c %s "$work/tree-$size.tar.gz") / 1024 / 1024 )) MiB"
    cat "$package" "$work/onestream-$size.bin" "$work/syncstream-$size.bin" "$work/tree-$size.tar.gz" > /dev/null # warm the cache for every tool
    declare -A times=() peaks=()
    for round in $(seq 1 "$rounds"); do
        # Rotate the order, so that no tool always runs first.
        n=${#tools[@]}
        for k in $(seq 0 $(( n - 1 ))); do
            tool=${tools[$(( (k + round) % n ))]}
            read -r t m < <(run_tool "$tool" "$size")
            times[$tool]="${times[$tool]:-} $t"
            (( m > ${peaks[$tool]:-0} )) && peaks[$tool]=$m
            printf 'round %d: %-9s %7.2f s %6d MiB\n' "$round" "$tool" "$t" $(( m / 1024 ))
        done
    done
    declare -A med=()
    for tool in "${tools[@]}"; do
        med[$tool]=$(printf '%s\n' ${times[$tool]} | median)
    done
    line=$(printf '%5d MiB tree: parallel %s s (%d MiB peak); / today %.3f, / zlib %.3f, / igzip -dc %.3f, / pigz -dc %.3f; one-stream payload %s s (/ today %.3f, %d MiB peak); sync-flushed payload %s s (/ today %.3f)' \
        "$size" "${med[parallel]}" $(( peaks[parallel] / 1024 )) \
        "$(awk -v a="${med[parallel]}" -v b="${med[today]}" 'BEGIN { print a / b }')" \
        "$(awk -v a="${med[parallel]}" -v b="${med[zlib]}" 'BEGIN { print a / b }')" \
        "$(awk -v a="${med[parallel]}" -v b="${med[igzip]}" 'BEGIN { print a / b }')" \
        "$(awk -v a="${med[parallel]}" -v b="${med[pigz]}" 'BEGIN { print a / b }')" \
        "${med[onestream]}" "$(awk -v a="${med[onestream]}" -v b="${med[today]}" 'BEGIN { print a / b }')" \
        $(( peaks[onestream] / 1024 )) \
        "${med[syncstream]}" "$(awk -v a="${med[syncstream]}" -v b="${med[today]}" 'BEGIN { print a / b }')")
    echo "Median times: $(for tool in "${tools[@]}"; do printf '%s %s s  ' "$tool" "${med[$tool]}"; done)"
    summary+=("$line")
    unset times peaks med
done
echo
printf '%s\n' "${summary[@]}"
