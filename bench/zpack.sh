#!/usr/bin/env bash
# zpack against tar: builds a package of a synthetic 256 MiB and a 1 GiB tree with zpack, and
# packs the same trees with `tar -cf - | pigz` (every core) and `tar -czf` (one core), all at
# zlib level 6, on the same disk, in alternating order. Prints every run, the median time
# ratios (zpack / tar | pigz, zpack / tar -czf) and each tool's peak resident memory.
#
#   bench/zpack.sh [rounds]      (default 3; BUILD_DIR and BENCH_DIR may be set)
#
# Disk: the two trees (1.25 GiB) and one output per tool (about 0.7 GiB each), kept in
# sandbox/bench-zpack/ (about 3.1 GiB in all); the trees are made once and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-3}
level=6

. tools/deps.sh
install_dependencies

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target zpack >/dev/null
zpack=$root/$build/bin/zpack
work=${BENCH_DIR:-$root/sandbox/bench-zpack}
mkdir -p "$work"

. bench/synthetic.sh

# Many small files, fewer medium ones, and large ones up to the size in MiB.
make_tree() { # folder MiB
    local tree=$1 mib=$2 scale=$(( $2 / 256 )) kinds=(text base64 random) i dir
    RANDOM=2718
    rm -rf "$tree" "$tree.complete"
    mkdir -p "$tree/Bench"
    for i in $(seq 1 $(( 1000 * scale ))); do
        dir=$tree/Bench/small/d$(( i % 40 ))/e$(( i % 7 ))
        mkdir -p "$dir"
        make_file "$dir/f$i.dat" $(( (RANDOM % 64 + 1) * 1024 )) "${kinds[i % 3]}"
    done
    for i in $(seq 1 $(( 80 * scale ))); do
        dir=$tree/Bench/medium/m$(( i % 10 ))
        mkdir -p "$dir"
        make_file "$dir/g$i.bin" $(( (RANDOM % 8 + 1) * 256 * 1024 )) "${kinds[i % 3]}"
    done
    mkdir -p "$tree/Bench/large"
    i=0
    while (( $(du -sb --apparent-size "$tree" | cut -f1) < mib * 1024 * 1024 - 8 * 1024 * 1024 )); do
        i=$(( i + 1 ))
        make_file "$tree/Bench/large/h$i.pak" $(( 8 * 1024 * 1024 )) "${kinds[i % 3]}"
    done
    touch "$tree.complete"
}

run_timed() { # label command...
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null
    cat "$work/time.txt"
}
run_zpack() {
    run_timed "$zpack" build --source "$1" --target-folder '$install' --version-name Bench --version-number 1 \
        --config-file Bench/none.xml --level "$level" --quiet --output "$work/out.zpack" 2>/dev/null
}
run_pigz() {
    run_timed bash -c 'tar -C "$1" -cf - . | pigz -'"$level"' > "$2"' _ "$1" "$work/out-pigz.tar.gz"
}
run_tar() {
    run_timed tar -czf "$work/out-tar.tar.gz" -C "$1" . # gzip's default level is 6
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "Cores: $(nproc); zlib level $level; $rounds rounds"
for mib in 256 1024; do
    tree=$work/tree-$mib
    [ -f "$tree.complete" ] || { echo "Making the synthetic tree $tree ..."; make_tree "$tree" "$mib"; }
    files=$(find "$tree" -type f | wc -l)
    bytes=$(du -sb --apparent-size "$tree" | cut -f1)
    echo "== Tree $(( bytes / 1024 / 1024 )) MiB in $files files"
    find "$tree" -type f -exec cat {} + > /dev/null # the first run meets a warm cache too
    zt=(); pt=(); tt=(); zm=0; pm=0; tm=0
    for round in $(seq 1 "$rounds"); do
        # Rotate which tool goes first, so none always meets the warmest cache.
        for tool in $(case $(( round % 3 )) in 1) echo zpack pigz tar ;; 2) echo pigz tar zpack ;; 0) echo tar zpack pigz ;; esac); do
            read -r t m < <("run_$tool" "$tree")
            case $tool in
                zpack) zt+=("$t"); (( m > zm )) && zm=$m ;;
                pigz) pt+=("$t"); (( m > pm )) && pm=$m ;;
                tar) tt+=("$t"); (( m > tm )) && tm=$m ;;
            esac
            printf 'round %d: %-5s %7.2f s %6d MiB\n' "$round" "$tool" "$t" $(( m / 1024 ))
        done
    done
    "$zpack" verify "$work/out.zpack" >/dev/null || { echo "zpack's package does not verify!"; exit 1; }
    z=$(printf '%s\n' "${zt[@]}" | median); p=$(printf '%s\n' "${pt[@]}" | median); t=$(printf '%s\n' "${tt[@]}" | median)
    echo "Sizes: package $(( $(stat -c %s "$work/out.zpack") / 1024 / 1024 )) MiB, tar|pigz $(( $(stat -c %s "$work/out-pigz.tar.gz") / 1024 / 1024 )) MiB, tar -czf $(( $(stat -c %s "$work/out-tar.tar.gz") / 1024 / 1024 )) MiB"
    echo "Median times: zpack $z s, tar|pigz $p s, tar -czf $t s"
    awk -v z="$z" -v p="$p" -v t="$t" 'BEGIN { printf "Ratio zpack / tar|pigz: %.3f   zpack / tar -czf: %.3f\n", z / p, z / t }'
    echo "Peak memory: zpack $(( zm / 1024 )) MiB, tar|pigz $(( pm / 1024 )) MiB, tar -czf $(( tm / 1024 )) MiB"
done
echo "Disk used by the bench: $(du -sh "$work" | cut -f1)"
