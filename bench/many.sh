#!/usr/bin/env bash
# Brevanta against tar on packages of many entries: trees of 200,000 and 1,000,000 empty
# files (in folders of 1,000), installed by Brevanta into the Download Manager's folder and
# unpacked by `tar -xzf … && sync` from the same tree, on the same disk, alternating runs.
# Brevanta flushes what it installs, so tar's unpacking is timed with its sync. Two cases per
# tree: a first installation (into an empty folder) and a reinstallation (over the same tree,
# which Brevanta backs up and replaces file by file, and tar writes over). Prints every run
# (with the load average after it) and, per tree and case, the median ratio of wall times
# (Brevanta / tar), the peak resident memory of both and the size of Brevanta's log. Bar: at
# most 1.5x tar on a first installation and 2x on a reinstallation, at most 100 MB.
#
#   bench/many.sh [rounds]       (default 1; BUILD_DIR, BENCH_DIR and BENCH_COUNTS may be set,
#                                 BENCH_COUNTS in files, e.g. "200000 1000000")
#
# Disk: the trees, packages and tarballs stay in sandbox/bench-many/ (a few hundred MB of
# inodes and logs); `bench/many.sh clean` removes them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=${BENCH_DIR:-$root/sandbox/bench-many}
if [ "${1:-}" = clean ]; then rm -rf "$work"; exit 0; fi
rounds=${1:-1}
counts=${BENCH_COUNTS:-200000 1000000}

. tools/deps.sh
install_dependencies

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Brevanta zpack >/dev/null
bin=$root/$build/bin

setup=$work/setup
export TMPDIR=$work/tmp
export ZANDREL_COMMON_APPDATA=$work/appdata
export ZANDREL_PROGRAM_FILES=$work/programs
da=$ZANDREL_PROGRAM_FILES/Zandrel/DownloadManager
tarOut=$work/tar-out

make_tree() { # folder count
    local tree=$1 count=$2 folder
    rm -rf "$tree" "$tree.complete"
    mkdir -p "$tree/Bench"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<DAAppConfiguration>' \
        '    <AppVersion><key name="Bench"><integer>1</integer></key></AppVersion>' \
        '</DAAppConfiguration>' > "$tree/Bench/config.xml"
    for (( folder = 0; folder * 1000 < count; folder++ )); do
        mkdir -p "$tree/Bench/d$folder"
        # touch takes many names at once; xargs keeps each call below the argument limit.
        seq -f "$tree/Bench/d$folder/e%g" 1 $(( count - folder * 1000 < 1000 ? count - folder * 1000 : 1000 )) \
            | xargs touch
    done
    touch "$tree.complete"
}

record=$ZANDREL_COMMON_APPDATA/Zandrel/DA/InstallPath/DAInstallationPath.xml
mkdir -p "$(dirname "$record")" "$setup" "$TMPDIR"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<DAInstallationPath>%s</DAInstallationPath>\n' "$da" > "$record"
cp "$bin/Brevanta.exe" "$setup/Brevanta.exe"

run_brevanta() { # fresh|again
    [ "$1" = fresh ] && { rm -rf "$da" && mkdir -p "$da"; }
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$setup/Brevanta.exe" || {
        echo "Brevanta failed with $?; log:" >&2; tail -20 "$TMPDIR/__mvlog.txt" >&2; exit 1; }
    cat "$work/time.txt"
}
run_tar() { # tarball fresh|again
    [ "$2" = fresh ] && { rm -rf "$tarOut" && mkdir -p "$tarOut"; }
    /usr/bin/time -f '%e %M' -o "$work/time.txt" sh -c 'tar -xzf "$1" -C "$2" && sync' tar "$1" "$tarOut"
    cat "$work/time.txt"
}
# The machine may be shared: each run is printed with the load averages (1, 5, 15 minutes).
load() {
    cut -d' ' -f1-3 /proc/loadavg
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

summary=()
for count in $counts; do
    tree=$work/tree-$count
    [ -f "$tree.complete" ] || { echo "Making a tree of $count empty files in $tree ..."; make_tree "$tree" "$count"; }
    package=$work/data-$count.bin
    tarball=$work/tree-$count.tar.gz
    [ -f "$package" ] || "$bin/zpack" build --source "$tree" --target-folder '$install' --version-name Bench \
        --version-number 1 --config-file Bench/config.xml --quiet --output "$package" >/dev/null
    [ -f "$tarball" ] || tar -C "$tree" -cf - . | gzip -6 > "$tarball"
    ln -sf "$package" "$setup/data.bin"
    echo "Tree: $count empty files; package $(( $(stat -c %s "$package") / 1024 )) KiB, tarball $(( $(stat -c %s "$tarball") / 1024 )) KiB"

    for case in fresh again; do
        ratios=()
        peak=0
        tarPeak=0
        for round in $(seq 1 "$rounds"); do
            # A reinstallation goes over what a first installation left.
            if [ "$case" = again ]; then run_brevanta fresh >/dev/null; run_tar "$tarball" fresh >/dev/null; sync; fi
            if (( round % 2 )); then
                read -r bt bm < <(run_brevanta "$case"); read -r tt tm < <(run_tar "$tarball" "$case")
            else
                read -r tt tm < <(run_tar "$tarball" "$case"); read -r bt bm < <(run_brevanta "$case")
            fi
            ratio=$(awk -v b="$bt" -v t="$tt" 'BEGIN { printf "%.3f", (t > 0 ? b / t : 0) }')
            ratios+=("$ratio")
            (( bm > peak )) && peak=$bm
            (( tm > tarPeak )) && tarPeak=$tm
            printf '%s, round %d: Brevanta %7.2f s (%d MiB peak)   tar && sync %7.2f s (%d MiB peak)   ratio %s   load %s\n' \
                "$case" "$round" "$bt" $(( bm / 1024 )) "$tt" $(( tm / 1024 )) "$ratio" "$(load)"
        done
        log=$(stat -c %s "$TMPDIR/__mvlog.txt")
        [ "$(find "$da" -type f | wc -l)" = "$(find "$tarOut" -type f | wc -l)" ] \
            || { echo "Brevanta's and tar's trees differ!"; exit 1; }
        ratio=$(printf '%s\n' "${ratios[@]}" | median)
        name=$([ "$case" = fresh ] && echo "first installation" || echo "reinstallation    ")
        summary+=("$(printf '%8d empty files, %s: Brevanta / (tar -xzf && sync) %s (median), peak memory Brevanta %d MiB, tar %d MiB, log %d MiB' \
            "$count" "$name" "$ratio" $(( peak / 1024 )) $(( tarPeak / 1024 )) $(( log / 1024 / 1024 )))")
    done
    rm -rf "$da" "$tarOut"
done
echo
printf '%s\n' "${summary[@]}"
