#!/usr/bin/env bash
# Brevanta against tar: installs one synthetic package of >= 256 MB in >= 2,000 files into an
# empty Download Manager folder, and unpacks the same tree with `tar -xzf` at the same zlib
# level, on the same disk, alternating runs. Prints every run, the median ratio of wall times
# (Brevanta / tar) and Brevanta's peak resident memory.
#
#   bench/run.sh [rounds]        (default 5; BUILD_DIR and BENCH_DIR may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5}
level=6

. tools/deps.sh
install_dependencies
command -v /usr/bin/time >/dev/null || {
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq time
}

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Brevanta zpack >/dev/null
bin=$root/$build/bin

work=${BENCH_DIR:-$root/sandbox/bench}
tree=$work/tree
setup=$work/setup
export TMPDIR=$work/tmp
export ZANDREL_COMMON_APPDATA=$work/appdata
export ZANDREL_PROGRAM_FILES=$work/programs
da=$ZANDREL_PROGRAM_FILES/Zandrel/DownloadManager
tarOut=$work/tar-out

# The synthetic tree: many small files, fewer medium and a few large ones; text-like,
# half-random and incompressible contents, spread over nested folders. Made once and kept.
make_file() { # path size kind
    # The producers stop on a closed pipe once head has enough; that is no failure here.
    set +o pipefail
    case $3 in
        text)   yes "The Download Manager keeps every transfer in its queue until it is done. $RANDOM" | head -c "$2" ;;
        base64) head -c "$(( $2 * 3 / 4 + 3 ))" /dev/urandom | base64 -w 76 | head -c "$2" ;;
        random) head -c "$2" /dev/urandom ;;
    esac > "$1"
    set -o pipefail
}
make_tree() {
    RANDOM=2718   # the same sizes every time; the random contents differ
    rm -rf "$tree" "$work/tree.complete"
    mkdir -p "$tree/Bench"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<DAAppConfiguration>' \
        '    <AppVersion><key name="Bench"><integer>1</integer></key></AppVersion>' \
        '</DAAppConfiguration>' > "$tree/Bench/config.xml"
    local kinds=(text base64 random) i dir
    for i in $(seq 1 2000); do          # 2,000 files of 1-64 KiB
        dir=$tree/Bench/small/d$(( i % 40 ))/e$(( i % 7 ))
        mkdir -p "$dir"
        make_file "$dir/f$i.dat" $(( (RANDOM % 64 + 1) * 1024 )) "${kinds[i % 3]}"
    done
    for i in $(seq 1 160); do           # 160 files of 256 KiB - 2 MiB
        dir=$tree/Bench/medium/m$(( i % 10 ))
        mkdir -p "$dir"
        make_file "$dir/g$i.bin" $(( (RANDOM % 8 + 1) * 256 * 1024 )) "${kinds[i % 3]}"
    done
    for i in $(seq 1 12); do            # 12 files of 8-12 MiB
        mkdir -p "$tree/Bench/large"
        make_file "$tree/Bench/large/h$i.pak" $(( (8 + i % 5) * 1024 * 1024 )) "${kinds[i % 3]}"
    done
    touch "$work/tree.complete"
}
mkdir -p "$work"
[ -f "$work/tree.complete" ] || { echo "Making the synthetic tree in $tree ..."; make_tree; }
files=$(find "$tree" -type f | wc -l)
bytes=$(du -sb --apparent-size "$tree" | cut -f1)
echo "Tree: $files files, $(( bytes / 1024 / 1024 )) MiB uncompressed"

# The same tree as a package beside Brevanta.exe and as a gzip tarball, both at zlib level 6.
mkdir -p "$setup" "$TMPDIR"
cp "$bin/Brevanta.exe" "$setup/Brevanta.exe"
"$bin/zpack" build --source "$tree" --target-folder '$install' --version-name Bench --version-number 1 \
    --config-file Bench/config.xml --level "$level" --output "$setup/data.bin" >/dev/null
tar -C "$tree" -cf - . | gzip -"$level" > "$work/tree.tar.gz"
echo "Package: $(( $(stat -c %s "$setup/data.bin") / 1024 / 1024 )) MiB, tarball: $(( $(stat -c %s "$work/tree.tar.gz") / 1024 / 1024 )) MiB"

record=$ZANDREL_COMMON_APPDATA/Zandrel/DA/InstallPath/DAInstallationPath.xml
mkdir -p "$(dirname "$record")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<DAInstallationPath>%s</DAInstallationPath>\n' "$da" > "$record"

run_brevanta() {
    rm -rf "$da" && mkdir -p "$da"
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$setup/Brevanta.exe" || {
        echo "Brevanta failed with $?; log:"; tail -20 "$TMPDIR/__mvlog.txt"; exit 1; }
    cat "$work/time.txt"
}
run_tar() {
    rm -rf "$tarOut" && mkdir -p "$tarOut"
    /usr/bin/time -f '%e %M' -o "$work/time.txt" tar -xzf "$work/tree.tar.gz" -C "$tarOut"
    cat "$work/time.txt"
}

ratios=()
peak=0
for round in $(seq 1 "$rounds"); do
    # Alternate which one goes first, so neither always meets a warmer cache.
    if (( round % 2 )); then
        read -r bt bm < <(run_brevanta); read -r tt _ < <(run_tar)
    else
        read -r tt _ < <(run_tar); read -r bt bm < <(run_brevanta)
    fi
    ratio=$(awk -v b="$bt" -v t="$tt" 'BEGIN { printf "%.3f", (t > 0 ? b / t : 0) }')
    ratios+=("$ratio")
    (( bm > peak )) && peak=$bm
    printf 'round %d: Brevanta %6.2f s (%d MiB peak)   tar %6.2f s   ratio %s\n' \
        "$round" "$bt" $(( bm / 1024 )) "$tt" "$ratio"
done
cmp -s <(cd "$da" && find . -type f -exec md5sum {} + | sort -k2) \
       <(cd "$tarOut" && find . -type f -exec md5sum {} + | sort -k2) \
    || { echo "Brevanta's and tar's trees differ!"; exit 1; }

median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
echo "Median ratio of wall times (Brevanta / tar -xzf): $median"
echo "Brevanta's peak resident memory: $(( peak / 1024 )) MiB"
