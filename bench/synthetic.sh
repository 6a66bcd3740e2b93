# Sourced by the benchmarks: the contents of their synthetic trees.

# make_file PATH SIZE KIND: SIZE bytes of text-like (text), half-random (base64) or
# incompressible (random) contents, as product files are.
make_file() {
    # The producers stop on a closed pipe once head has enough; that is no failure here.
    set +o pipefail
    case $3 in
        text)   yes "The Download Manager keeps every transfer in its queue until it is done. $RANDOM" | head -c "$2" ;;
        base64) head -c "$(( $2 * 3 / 4 + 3 ))" /dev/urandom | base64 -w 76 | head -c "$2" ;;
        random) head -c "$2" /dev/urandom ;;
    esac > "$1"
    set -o pipefail
}

# make_package_tree FOLDER MIB: the tree the install and inflate benchmarks unpack, of exactly
# MIB MiB with about ten files per MiB, as product trees have (a 1 GiB tree: about 10,300
# files): many small files of 1-32 KiB, fewer of 128 KiB - 1 MiB up to 40 % of the tree and
# files of 8-12 MiB for the rest, spread over nested folders, with the configuration file the
# Download Manager's version check reads. The sizes are the same every time.
make_package_tree() {
    local tree=$1 total=$(( $2 * 1024 * 1024 ))
    RANDOM=2718
    rm -rf "$tree" "$tree.complete"
    mkdir -p "$tree/Bench"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<DAAppConfiguration>' \
        '    <AppVersion><key name="Bench"><integer>1</integer></key></AppVersion>' \
        '</DAAppConfiguration>' > "$tree/Bench/config.xml"
    local kinds=(text base64 random) i=0 dir size done small=$(( $2 * 96 / 10 ))
    done=$(stat -c %s "$tree/Bench/config.xml")
    # The small files are many: one process writes them all, with the contents make_file gives.
    for i in $(seq 1 "$small"); do
        size=$(( (RANDOM % 32 + 1) * 1024 ))
        echo "$tree/Bench/small/d$(( i % 80 ))/e$(( i % 7 ))/f$i.dat $size ${kinds[i % 3]} $RANDOM"
        done=$(( done + size ))
    done > "$tree.small"
    python3 -c '
import base64, os, sys
for line in open(sys.argv[1]):
    path, size, kind, seed = line.split()
    size = int(size)
    if kind == "text":
        text = ("The Download Manager keeps every transfer in its queue until it is done. %s\n" % seed).encode()
        data = text * (size // len(text) + 1)
    elif kind == "base64":
        data = base64.encodebytes(os.urandom(size * 3 // 4 + 3))
    else:
        data = os.urandom(size)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data[:size])
' "$tree.small"
    rm -f "$tree.small"
    i=0
    while (( done < total * 2 / 5 )); do
        i=$(( i + 1 ))
        dir=$tree/Bench/medium/m$(( i % 10 ))
        mkdir -p "$dir"
        size=$(( (RANDOM % 8 + 1) * 128 * 1024 ))
        make_file "$dir/g$i.bin" "$size" "${kinds[i % 3]}"
        done=$(( done + size ))
    done
    i=0
    mkdir -p "$tree/Bench/large"
    while (( done < total )); do        # the last one is cut to the size asked for
        i=$(( i + 1 ))
        size=$(( (8 + i % 5) * 1024 * 1024 ))
        (( done + size > total )) && size=$(( total - done ))
        make_file "$tree/Bench/large/h$i.pak" "$size" "${kinds[i % 3]}"
        done=$(( done + size ))
    done
    touch "$tree.complete"
}
