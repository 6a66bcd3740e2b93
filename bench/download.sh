#!/usr/bin/env bash
# iMyHttpsDLThread against curl: both fetch the same 256 MiB body over TLS from the same
# private nginx on 127.0.0.1 (tools/testserver/testserver.sh), the worker into memory as the
# download page does, curl into /dev/null and into memory (a file in /dev/shm); alternating
# runs. Prints every run, the throughputs in MB/s (10^6 bytes a second), the median ratios
# worker/curl, the worker with its progress reports on, a check that the server is not the
# bottleneck (two curl clients at once together get more than one alone), and what filling
# 256 MiB of fresh memory alone costs on this machine.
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

run_worker() { # [progress] -> "MB/s"
    local code bytes seconds reports
    read -r code bytes seconds reports < <("$prog/https_download_bench" "$url" "${1:-}" 2>/dev/null) || true
    [ "${code:-}" = 0 ] && [ "$bytes" = "$size" ] || { echo "the worker failed: ${code:-none} ${bytes:-}" >&2; exit 1; }
    mbps "$bytes" "$seconds"
}
run_curl() { # [output] -> "MB/s"
    local bytes seconds output=${1:-/dev/null}
    read -r bytes seconds < <(curl -sS --max-time 120 --cacert "$CA_FILE" -o "$output" \
        -w '%{size_download} %{time_total}\n' "$url")
    [ "$output" = /dev/null ] || rm -f "$output"
    [ "$bytes" = "$size" ] || { echo "curl failed" >&2; exit 1; }
    mbps "$bytes" "$seconds"
}
shm=/dev/shm/zandrel-bench-body.$$
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

echo "Body: $(( size / 1024 / 1024 )) MiB over TLS from nginx on 127.0.0.1"
# One run of each that is not counted: the first runs meet cold caches and memory.
run_worker >/dev/null; run_curl >/dev/null; run_curl "$shm" >/dev/null
ratios=(); memoryRatios=(); progressRatios=()
for round in $(seq 1 "$rounds"); do
    # Alternate which one goes first, so neither always meets a warmer cache.
    if (( round % 2 )); then
        w=$(run_worker); c=$(run_curl); m=$(run_curl "$shm"); p=$(run_worker progress)
    else
        p=$(run_worker progress); m=$(run_curl "$shm"); c=$(run_curl); w=$(run_worker)
    fi
    ratios+=("$(ratio "$w" "$c")"); memoryRatios+=("$(ratio "$w" "$m")"); progressRatios+=("$(ratio "$p" "$c")")
    printf 'round %d: worker %6.1f MB/s (with progress %6.1f)   curl to /dev/null %6.1f MB/s   curl to memory %6.1f MB/s\n' \
        "$round" "$w" "$p" "$c" "$m"
done

# Two clients at once: together they must get more than one alone, or the server limits.
single=$(run_curl)
start=$(date +%s.%N)
curl -sS --max-time 120 --cacert "$CA_FILE" -o /dev/null "$url" &
first=$!
curl -sS --max-time 120 --cacert "$CA_FILE" -o /dev/null "$url"
wait "$first"
end=$(date +%s.%N)
both=$(awk -v b="$size" -v s="$(awk -v a="$start" -v e="$end" 'BEGIN { print e - a }')" 'BEGIN { printf "%.1f", 2 * b / s / 1e6 }')
echo "Server check: one curl $single MB/s, two curls at once $both MB/s together"

echo "Filling 256 MiB of fresh memory alone: $("$prog/https_download_bench" touch "$size") s"
echo "Median ratio worker/curl to /dev/null: $(printf '%s\n' "${ratios[@]}" | median)"
echo "Median ratio worker/curl to memory: $(printf '%s\n' "${memoryRatios[@]}" | median)"
echo "Median ratio worker with progress/curl to /dev/null: $(printf '%s\n' "${progressRatios[@]}" | median)"
