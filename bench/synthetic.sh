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
