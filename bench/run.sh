#!/usr/bin/env bash
# Brevanta against its peers: for each tree size (256 MiB and 1 GiB by default), installs one
# synthetic package of that tree into an empty Download Manager folder, and unpacks the same
# tree on the same disk with `tar -xzf` (zlib level 6), with `igzip -dc | tar -x` (the same
# tarball through ISA-L's inflate) and with `tar -xf` of the raw tar (no inflating at all),
# taking turns which goes first. Prints every run and, per size, the median ratio of wall
# times (Brevanta / peer, and Brevanta / (peer; sync), as Brevanta flushes what it installs
# before it ends) and Brevanta's peak resident memory, so that a memory use that grows with
# the package shows (bound: 64 MiB).
#
#   bench/run.sh [rounds]        (default 3; BUILD_DIR, BENCH_DIR and BENCH_SIZES may be set,
#                                 BENCH_SIZES in MiB, e.g. "256 1024")
#
# Disk: each size keeps its tree, package, tarball and raw tar (about 3.2 times the tree) in
# sandbox/bench/; a run adds the two unpacked copies (2 times the tree) while it lasts. Both
# sizes: 4.1 GB kept, about 6.3 GB at the peak.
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
cmake --build "$build" --parallel "$(nproc)" --target Brevanta zpack >/dev/null
bin=$root/$build/bin

work=${BENCH_DIR:-$root/sandbox/bench}
setup=$work/setup
export TMPDIR=$work/tmp
export ZANDREL_COMMON_APPDATA=$work/appdata
export ZANDREL_PROGRAM_FILES=$work/programs
da=$ZANDREL_PROGRAM_FILES/Zandrel/DownloadManager
tarOut=$work/tar-out

# The synthetic trees (make_package_tree): many small files, fewer medium and some large ones; text-like,
# half-random and incompressible contents, spread over nested folders. Made once and kept.
. bench/synthetic.sh

record=$ZANDREL_COMMON_APPDATA/Zandrel/DA/InstallPath/DAInstallationPath.xml
mkdir -p "$(dirname "$record")" "$setup" "$TMPDIR"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<DAInstallationPath>%s</DAInstallationPath>\n' "$da" > "$record"
cp "$bin/Brevanta.exe" "$setup/Brevanta.exe"

run_brevanta() {
    rm -rf "$da" && mkdir -p "$da"
    sync
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$setup/Brevanta.exe" || {
        echo "Brevanta failed with $?; log:" >&2; tail -20 "$TMPDIR/__mvlog.txt" >&2; exit 1; }
    cat "$work/time.txt"
}
# The peers, each into an empty folder: tar -xzf, igzip -dc | tar -x, tar -xf of the raw tar.
run_peer() { # peer tarball rawtar
    rm -rf "$tarOut" && mkdir -p "$tarOut"
    sync
    case $1 in
        tar-xzf) /usr/bin/time -f '%e %M' -o "$work/time.txt" tar -xzf "$2" -C "$tarOut" ;;
        igzip) /usr/bin/time -f '%e %M' -o "$work/time.txt" \
            bash -c 'set -o pipefail; igzip -dc "$1" | tar -x -C "$2"' igzip "$2" "$tarOut" ;;
        tar-xf) /usr/bin/time -f '%e %M' -o "$work/time.txt" tar -xf "$3" -C "$tarOut" ;;
    esac
    local start end
    start=$(date +%s.%N); sync; end=$(date +%s.%N)
    echo "$(cat "$work/time.txt") $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')"
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

peers=(tar-xzf igzip tar-xf)
summary=()
for size in $sizes; do
    tree=$work/tree-$size
    [ -f "$tree.complete" ] || { echo "Making the synthetic tree of $size MiB in $tree ..."; make_package_tree "$tree" "$size"; }
    files=$(find "$tree" -type f | wc -l)
    bytes=$(du -sb --apparent-size "$tree" | cut -f1)
    echo "Tree: $files files, $(( bytes / 1024 / 1024 )) MiB uncompressed"

    # The same tree as a package beside Brevanta.exe, as a gzip tarball (both at level 6) and
    # as a raw tar.
    package=$work/data-$size.bin
    tarball=$work/tree-$size.tar.gz
    rawtar=$work/tree-$size.tar
    [ -f "$package" ] || "$bin/zpack" build --source "$tree" --target-folder '$install' --version-name Bench \
        --version-number 1 --config-file Bench/config.xml --level "$level" --output "$package" >/dev/null
    [ -f "$tarball" ] || tar -C "$tree" -cf - . | gzip -"$level" > "$tarball"
    [ -f "$rawtar" ] || tar -C "$tree" -cf "$rawtar" .
    ln -sf "$package" "$setup/data.bin"
    echo "Package: $(( $(stat -c %s "$package") / 1024 / 1024 )) MiB, tarball: $(( $(stat -c %s "$tarball") / 1024 / 1024 )) MiB," \
         "raw tar: $(( $(stat -c %s "$rawtar") / 1024 / 1024 )) MiB"

    declare -A ratios=() syncRatios=()
    peak=0
    for round in $(seq 1 "$rounds"); do
        # Each round starts with another one, so that none always meets a warmer cache.
        order=(brevanta "${peers[@]}")
        first=$(( (round - 1) % ${#order[@]} ))
        order=("${order[@]:first}" "${order[@]:0:first}")
        declare -A secs=() syncSecs=()
        for tool in "${order[@]}"; do
            if [ "$tool" = brevanta ]; then
                read -r t m < <(run_brevanta)
                (( m > peak )) && peak=$m
            else
                read -r t m ts < <(run_peer "$tool" "$tarball" "$rawtar")
                syncSecs[$tool]=$ts
            fi
            secs[$tool]=$t
        done
        line="round $round: Brevanta ${secs[brevanta]} s ($(( peak / 1024 )) MiB peak so far)"
        for peer in "${peers[@]}"; do
            r=$(awk -v b="${secs[brevanta]}" -v t="${secs[$peer]}" 'BEGIN { printf "%.3f", (t > 0 ? b / t : 0) }')
            rs=$(awk -v b="${secs[brevanta]}" -v t="${secs[$peer]}" -v s="${syncSecs[$peer]}" \
                'BEGIN { printf "%.3f", (t + s > 0 ? b / (t + s) : 0) }')
            ratios[$peer]+="$r "
            syncRatios[$peer]+="$rs "
            line+=", $peer ${secs[$peer]} s + sync ${syncSecs[$peer]} s (ratio $r, with sync $rs)"
        done
        echo "$line"
    done
    cmp -s <(cd "$da" && find . -type f -exec md5sum {} + | sort -k2) \
           <(cd "$tarOut" && find . -type f -exec md5sum {} + | sort -k2) \
        || { echo "Brevanta's and tar's trees differ!"; exit 1; }
    rm -rf "$da" "$tarOut"
    med=()
    for peer in "${peers[@]}"; do
        med+=("$(printf '%s\n' ${ratios[$peer]} | median)/$(printf '%s\n' ${syncRatios[$peer]} | median)")
    done
    summary+=("$(printf '%5d MiB tree: Brevanta / tar -xzf %s, / (igzip -dc | tar -x) %s, / tar -xf of the raw tar %s (medians without/with the peer'"'"'s sync), Brevanta peak memory %d MiB' \
        "$size" "${med[0]}" "${med[1]}" "${med[2]}" $(( peak / 1024 )))")
    unset ratios syncRatios
done
echo
printf '%s\n' "${summary[@]}"
