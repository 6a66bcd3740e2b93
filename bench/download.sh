#!/usr/bin/env bash
# iMyHttpsDLThread against curl: both fetch the same 256 MiB body over TLS from the same
# private nginx on 127.0.0.1 (tools/testserver/testserver.sh) into a file on the same disk
# (BENCH_DIR), the worker as the download page does (streamed into its file), curl with
# `curl -o FILE`; alternating runs. Prints every run, the throughputs in MB/s (10^6 bytes a
# second), the median ratio worker/curl (the main figure), the same with both files flushed
# to the disk (the page flushes the setup program before it runs it; curl -o, then sync FILE),
# the worker with its progress reports on and with the SHA-256 computed on the way (as when
# DASetupSha256 pins the setup program), the worker's peak memory, and a check that the server
# is not the bottleneck (two curl clients at once together get more than one alone).
#
#   bench/download.sh [rounds]     (default 5; BUILD_DIR and BENCH_DIR may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5}

. tools/deps.sh
install_dependencies

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target https_download_bench >/dev/null

work=${BENCH_DIR:-$root/sandbox/bench-download}
serve=$work/root
server=$work/server
prog=$work/program
size=$(( 256 * 1024 * 1024 ))
mkdir -p "$serve" "$prog"
if [ "$(stat -c %s "$serve/body.bin" 2>/dev/null || echo 0)" != "$size" ]; then
    echo "Making the $(( size / 1024 / 1024 )) MiB body ..."
    head -c "$size" /dev/urandom > "$serve/body.bin"
fi

rm -rf "$server"
TESTSERVER_WORKERS=4 tools/testserver/testserver.sh run "$server" "$serve" > "$work/server.log" 2>&1 &
server_pid=$!
stop_server() { kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT
for _ in $(seq 1 300); do
    [ -f "$server/ready" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
    sleep 0.1
done
[ -f "$server/ready" ] || { echo "the test server did not start"; exit 1; }
. "$server/server.env"
url=https://127.0.0.1:$HTTPS_PORT/body.bin

# The worker trusts ca-bundle.crt beside its program.
cp "$build/bench/https_download_bench" "$prog/"
cp "$CA_FILE" "$prog/ca-bundle.crt"

mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0 ? b / s / 1e6 : 0) }'; }
out=$work/body.out

# run_worker [progress] [sha256] -> "MB/s MB/s-flushed"
run_worker() {
    local code bytes seconds flushed reports
    read -r code bytes seconds flushed reports < <("$prog/https_download_bench" "$url" "$out" "$@" 2>/dev/null) || true
    rm -f "$out"
    [ "${code:-}" = 0 ] && [ "$bytes" = "$size" ] || { echo "the worker failed: ${code:-none} ${bytes:-}" >&2; exit 1; }
    echo "$(mbps "$bytes" "$seconds") $(mbps "$bytes" "$flushed")"
}
# run_curl -> "MB/s MB/s-flushed"
run_curl() {
    local bytes seconds start end
    start=$(date +%s.%N)
    read -r bytes seconds < <(curl -sS --max-time 120 --cacert "$CA_FILE" -o "$out" \
        -w '%{size_download} %{time_total}\n' "$url")
    sync "$out"
    end=$(date +%s.%N)
    rm -f "$out"
    [ "$bytes" = "$size" ] || { echo "curl failed" >&2; exit 1; }
    echo "$(mbps "$bytes" "$seconds") $(mbps "$bytes" "$(awk -v a="$start" -v e="$end" 'BEGIN { print e - a }')")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

echo "Body: $(( size / 1024 / 1024 )) MiB over TLS from nginx on 127.0.0.1, into files in $work ($(df --output=fstype "$work" | tail -1))"
# One run of each that is not counted: the first runs meet cold caches.
run_worker >/dev/null; run_curl >/dev/null
ratios=(); flushedRatios=(); progressRatios=(); digestRatios=()
for round in $(seq 1 "$rounds"); do
    # Alternate which one goes first, so neither always meets a warmer cache.
    if (( round % 2 )); then
        read -r w wf < <(run_worker); read -r c cf < <(run_curl)
        read -r p _ < <(run_worker progress); read -r d _ < <(run_worker progress sha256)
    else
        read -r d _ < <(run_worker progress sha256); read -r p _ < <(run_worker progress)
        read -r c cf < <(run_curl); read -r w wf < <(run_worker)
    fi
    ratios+=("$(ratio "$w" "$c")"); flushedRatios+=("$(ratio "$wf" "$cf")")
    progressRatios+=("$(ratio "$p" "$c")"); digestRatios+=("$(ratio "$d" "$c")")
    printf 'round %d: worker %6.1f MB/s (flushed %6.1f, with progress %6.1f, with SHA-256 %6.1f)   curl -o file %6.1f MB/s (flushed %6.1f)\n' \
        "$round" "$w" "$wf" "$p" "$d" "$c" "$cf"
done

# Two clients at once: together they must get more than one alone, or the server limits.
single=$(curl -sS --max-time 120 --cacert "$CA_FILE" -o /dev/null -w '%{speed_download}' "$url" |
    awk '{ printf "%.1f", $1 / 1e6 }')
start=$(date +%s.%N)
curl -sS --max-time 120 --cacert "$CA_FILE" -o /dev/null "$url" &
first=$!
curl -sS --max-time 120 --cacert "$CA_FILE" -o /dev/null "$url"
wait "$first"
end=$(date +%s.%N)
both=$(awk -v b="$size" -v s="$(awk -v a="$start" -v e="$end" 'BEGIN { print e - a }')" 'BEGIN { printf "%.1f", 2 * b / s / 1e6 }')
echo "Server check: one curl $single MB/s, two curls at once $both MB/s together"

# The body goes to its file as it arrives: the worker's memory does not grow with it.
/usr/bin/time -f '%M' -o "$work/peak.txt" "$prog/https_download_bench" "$url" "$out" progress >/dev/null 2>&1 || true
peak=$(tail -1 "$work/peak.txt" 2>/dev/null || true)
rm -f "$out"
echo "Peak memory of a worker's whole run: ${peak:-?} KiB"
echo "Median ratio worker/curl -o file: $(printf '%s\n' "${ratios[@]}" | median)"
echo "Median ratio worker/curl -o file, both flushed: $(printf '%s\n' "${flushedRatios[@]}" | median)"
echo "Median ratio worker with progress/curl -o file: $(printf '%s\n' "${progressRatios[@]}" | median)"
echo "Median ratio worker with progress and SHA-256/curl -o file: $(printf '%s\n' "${digestRatios[@]}" | median)"
