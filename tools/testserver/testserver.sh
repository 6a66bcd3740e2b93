#!/usr/bin/env bash
# A private HTTPS and HTTP test server: Debian's nginx, unprivileged, on 127.0.0.1 only, with
# its prefix, configuration, certificates and logs inside one folder. Used by the download
# tests (tests/common/testhttpsserver.h), the download benchmark and the demo.
#
#   testserver.sh run DIR [SERVE_ROOT]   set up and serve in the foreground until SIGTERM/SIGINT
#                                        (or until the process TESTSERVER_WATCH_PID names ends)
#   testserver.sh start DIR [SERVE_ROOT] the same in the background; returns once it answers
#   testserver.sh stop DIR               ends a server begun with start, and waits for it
#
# One nginx process serves everything, unless TESTSERVER_WORKERS=N asks for a master with N
# worker processes (the benchmark's setting, so that the server is not what it measures).
#
# DIR is made when missing. Once the server answers, DIR holds:
#   ready             exists only while the server answers
#   server.env        HTTPS_PORT=, HTTP_PORT=, UNTRUSTED_PORT=, SILENT_PORT=, CA_FILE=,
#                     OTHER_CA_FILE=, ROOT=
#   https_port        the HTTPS port; certificate for IP:127.0.0.1 from ca.crt
#   untrusted_port    the same locations over HTTPS with a certificate from other-ca.crt,
#                     an authority that nobody trusts unless told to
#   http_port         the same locations over plain HTTP
#   silent_port       a port that takes connections (the kernel does) and never says a word:
#                     neither TLS nor HTTP ever starts there
#   ca.crt            the test authority (PEM), other-ca.crt the second one
#   access.log        one line a request: port "request line" status body-bytes
#   range.log         the same lines followed by the request's Range header in double quotes
#                     ("-" when it had none)
#   error.log, nginx.conf, run.pid (the pid of "run"), nginx.pid
#
# Locations, on every port:
#   /ok.bin              100,000 random bytes (www/ok.bin) with a Content-Length
#   /chunked             the same bytes without a length (chunked transfer encoding)
#   /redirect/N          N = 1..15: 302 to /redirect/N-1, /redirect/1 to /ok.bin (relative Location)
#   /moved301            301 to /ok.bin
#   /see303, /temp307, /perm308   303, 307 and 308 to /ok.bin
#   /missing404          404 Not Found
#   /noloc302            302 without a Location header
#   /unreachable302      302 to https://127.0.0.1:1/ok.bin, a port where nothing listens
#   /plain302            302 to http://127.0.0.1:HTTP_PORT/ok.bin, the same file over plain HTTP
#   /slow/progress.bin   512 KiB with a Content-Length at 256 KiB/s (about two seconds)
#   /slow/big.bin        64 MiB at 256 KiB/s (minutes): for stopping a transfer midway
#   /slow/chunked        /slow/progress.bin's bytes without a length, at the same rate
#   /slower/NAME         www/slower/NAME at 200 bytes a second: a small document that takes
#                        a few seconds (laid there by the caller)
#   /silent              the request is taken and never answered (passed on to the silent port)
#   /endless             a body without a length that goes on and on (64 GiB of zeros)
#   /slow/huge.bin       5 GiB of zeros with a Content-Length, at 256 KiB/s
#   /anchor/ok           302 whose HTML body links http://127.0.0.1:HTTP_PORT/ok.bin in an
#                        <a href="..."> anchor, while its Location header names /missing404
#   /anchor/none         302 whose body holds no anchor
#   /anchor/relative     302 whose anchor is the relative link "/ok.bin"
#   /anchor/303, /anchor/307   /anchor/ok's page, sent with 303 and with 307
#   /anchor/invalid      302 whose anchor is the invalid address "http://[127.0.0.1/ok.bin"
#   /anchor/bare         302 whose anchor ends with the host name (no path)
#   /anchor/chain/N      N = 1..15: 302 whose anchor links /anchor/chain/N-1 on the HTTP port,
#                        /anchor/chain/1 links /ok.bin
#   /noranges/NAME       the file NAME below SERVE_ROOT, always whole: a Range header is
#                        answered with 200 and the whole body, as by a server without ranges
#   anything else        the file of that name below SERVE_ROOT (default DIR/www); files laid
#                        there while the server runs are served too
set -euo pipefail

die() { echo "testserver: $*" >&2; exit 1; }

make_authority() { # name subject
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3 \
        -keyout "$dir/$1.key" -out "$dir/$1.crt" -subj "/CN=$2" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

make_server_cert() { # name authority
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$dir/$1.key" -out "$dir/$1.csr" -subj "/CN=127.0.0.1" 2>/dev/null
    printf '%s\n' "subjectAltName=IP:127.0.0.1" "basicConstraints=critical,CA:FALSE" \
        "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" > "$dir/$1.ext"
    openssl x509 -req -in "$dir/$1.csr" -CA "$dir/$2.crt" -CAkey "$dir/$2.key" -CAcreateserial \
        -days 3 -out "$dir/$1.crt" -extfile "$dir/$1.ext" 2>/dev/null
    rm -f "$dir/$1.csr" "$dir/$1.ext"
}

anchor_page() { # file link-or-empty
    {
        echo "<html><head><title>302 Found</title></head><body>"
        echo "<h1>Object moved</h1>"
        if [ -n "$2" ]; then
            echo "<p>The document has moved <A HREF = \"$2\">here</A>.</p>"
        else
            echo "<p>The document has moved.</p>"
        fi
        echo "</body></html>"
    } > "$1"
}

lay_out_files() {
    local www=$dir/www
    mkdir -p "$www/slow" "$www/anchorpages" "$dir/temp"
    [ -f "$www/ok.bin" ] || head -c 100000 /dev/urandom > "$www/ok.bin"
    [ -f "$www/slow/progress.bin" ] || head -c 524288 /dev/urandom > "$www/slow/progress.bin"
    [ -f "$www/slow/big.bin" ] || truncate -s 64M "$www/slow/big.bin"
    # Sparse: they take no room on the disk.
    [ -f "$www/slow/huge.bin" ] || truncate -s 5G "$www/slow/huge.bin"
    # A file system that takes no file that large gets the largest it takes of these.
    [ -f "$www/endless.bin" ] || truncate -s 64G "$www/endless.bin" 2>/dev/null ||
        truncate -s 8G "$www/endless.bin" 2>/dev/null || truncate -s 1G "$www/endless.bin"
}

anchor_pages() {
    local pages=$dir/www/anchorpages n
    local base=http://127.0.0.1:$http_port
    anchor_page "$pages/ok.html" "$base/ok.bin"
    anchor_page "$pages/none.html" ""
    anchor_page "$pages/relative.html" "/ok.bin"
    anchor_page "$pages/invalid.html" "http://[127.0.0.1/ok.bin"
    anchor_page "$pages/bare.html" "$base"
    anchor_page "$pages/chain1.html" "$base/ok.bin"
    for n in $(seq 2 15); do
        anchor_page "$pages/chain$n.html" "$base/anchor/chain/$(( n - 1 ))"
    done
}

write_locations() {
    local www=$dir/www n
    {
        echo "root $root;"
        echo "location = /ok.bin { alias $www/ok.bin; }"
        # The sub filter drops the length, so the body goes out chunked.
        echo "location = /chunked { alias $www/ok.bin; sub_filter_types *; sub_filter '#never#' ''; }"
        echo "location = /redirect/1 { return 302 /ok.bin; }"
        for n in $(seq 2 15); do
            echo "location = /redirect/$n { return 302 /redirect/$(( n - 1 )); }"
        done
        echo "location = /moved301 { return 301 /ok.bin; }"
        echo "location = /see303 { return 303 /ok.bin; }"
        echo "location = /temp307 { return 307 /ok.bin; }"
        echo "location = /perm308 { return 308 /ok.bin; }"
        echo "location = /silent { proxy_pass http://127.0.0.1:$silent_port; proxy_read_timeout 1d; }"
        echo "location = /endless { alias $www/endless.bin; sub_filter_types *; sub_filter '#never#' ''; }"
        echo "location = /missing404 { return 404; }"
        echo "location = /noloc302 { error_page 418 =302 /anchorpages/none.html; return 418; }"
        echo "location = /unreachable302 { return 302 https://127.0.0.1:1/ok.bin; }"
        echo "location = /plain302 { return 302 http://127.0.0.1:$http_port/ok.bin; }"
        echo "location /slow/ { alias $www/slow/; limit_rate 256k; }"
        echo "location /slower/ { alias $www/slower/; limit_rate 200; }"
        echo "location = /slow/chunked { alias $www/slow/progress.bin; limit_rate 256k; sub_filter_types *; sub_filter '#never#' ''; }"
        # A static page sent with status 302: the page's anchor is the link, not Location.
        echo "location = /anchor/ok { error_page 418 =302 /anchorpages/ok.html; return 418; }"
        echo "location = /anchor/none { error_page 418 =302 /anchorpages/none.html; return 418; }"
        echo "location = /anchor/relative { error_page 418 =302 /anchorpages/relative.html; return 418; }"
        echo "location = /anchor/303 { error_page 418 =303 /anchorpages/ok.html; return 418; }"
        echo "location = /anchor/307 { error_page 418 =307 /anchorpages/ok.html; return 418; }"
        echo "location = /anchor/invalid { error_page 418 =302 /anchorpages/invalid.html; return 418; }"
        echo "location = /anchor/bare { error_page 418 =302 /anchorpages/bare.html; return 418; }"
        for n in $(seq 1 15); do
            echo "location = /anchor/chain/$n { error_page 418 =302 /anchorpages/chain$n.html; return 418; }"
        done
        echo "location = /anchorpages/ok.html { internal; alias $www/anchorpages/ok.html; default_type text/html; add_header Location /missing404 always; }"
        echo "location /anchorpages/ { internal; alias $www/anchorpages/; default_type text/html; }"
        echo "location /noranges/ { alias $root/; max_ranges 0; }"
    } > "$dir/locations.conf"
}

process_settings() {
    local workers=${TESTSERVER_WORKERS:-1}
    if [ "$workers" -gt 1 ]; then
        echo "master_process on;"
        echo "worker_processes $workers;"
        # Workers would otherwise switch to "nobody" and lose the private folder.
        [ "$(id -u)" -ne 0 ] || echo "user root root;"
    else
        echo "master_process off;"
    fi
}

write_config() {
    # With several workers the kernel spreads the connections over them; otherwise one worker
    # may take them all. Only then: a reused port would let another server share it.
    local reuse=""
    [ "${TESTSERVER_WORKERS:-1}" -le 1 ] || reuse=" reuseport"
    cat > "$dir/nginx.conf" <<CONF
daemon off;
$(process_settings)
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 512; }
http {
    default_type application/octet-stream;
    log_format plain '\$server_port "\$request" \$status \$body_bytes_sent';
    log_format ranges '\$server_port "\$request" \$status \$body_bytes_sent "\$http_range"';
    access_log $dir/access.log plain;
    access_log $dir/range.log ranges;
    client_body_temp_path $dir/temp/client;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    absolute_redirect off;
    server_tokens off;
    sendfile on;
    ssl_protocols TLSv1.2 TLSv1.3;
    server {
        listen 127.0.0.1:$https_port ssl$reuse;
        ssl_certificate $dir/server.crt;
        ssl_certificate_key $dir/server.key;
        include $dir/locations.conf;
    }
    server {
        listen 127.0.0.1:$untrusted_port ssl$reuse;
        ssl_certificate $dir/other-server.crt;
        ssl_certificate_key $dir/other-server.key;
        include $dir/locations.conf;
    }
    server {
        listen 127.0.0.1:$http_port$reuse;
        include $dir/locations.conf;
    }
}
CONF
}

port_in_use() { [ -n "$(ss -ltnH "sport = :$1" 2>/dev/null)" ]; }

pick_port() {
    local p
    while :; do
        p=$(( 20000 + RANDOM % 40000 ))
        port_in_use "$p" || { echo "$p"; return; }
    done
}

answers() {
    curl -fsS --max-time 2 --cacert "$dir/ca.crt" -o /dev/null "https://127.0.0.1:$https_port/ok.bin" 2>/dev/null &&
    curl -fsS --max-time 2 -o /dev/null "http://127.0.0.1:$http_port/ok.bin" 2>/dev/null
}

# A port that the kernel accepts connections on and that nobody ever reads or answers.
silent_pid=""
start_silent() {
    local i
    rm -f "$dir/silent_port"
    perl -MIO::Socket::INET -e '
        my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 128) or die "$!";
        open(my $f, ">", "$ARGV[0].new") or die; print $f $s->sockport, "\n"; close $f;
        rename("$ARGV[0].new", $ARGV[0]);
        sleep 1 while getppid() == $ARGV[1];' "$dir/silent_port" $$ &
    silent_pid=$!
    for i in $(seq 1 100); do
        [ -s "$dir/silent_port" ] && { silent_port=$(cat "$dir/silent_port"); return 0; }
        kill -0 "$silent_pid" 2>/dev/null || break
        sleep 0.1
    done
    die "the silent port did not open"
}
stop_silent() {
    if [ -n "$silent_pid" ]; then
        kill -TERM "$silent_pid" 2>/dev/null || true
        wait "$silent_pid" 2>/dev/null || true
        silent_pid=""
    fi
}

nginx_pid=""
stop_nginx() {
    rm -f "$dir/ready"
    if [ -n "$nginx_pid" ]; then
        kill -TERM "$nginx_pid" 2>/dev/null || true
        wait "$nginx_pid" 2>/dev/null || true
        nginx_pid=""
    fi
}

# Starts nginx on fresh ports; retries when another process took a port meanwhile.
start_nginx() {
    local attempt i
    for attempt in $(seq 1 10); do
        https_port=$(pick_port); untrusted_port=$(pick_port); http_port=$(pick_port)
        [ "$https_port" != "$untrusted_port" ] && [ "$https_port" != "$http_port" ] &&
            [ "$untrusted_port" != "$http_port" ] || continue
        anchor_pages
        write_locations
        write_config
        : > "$dir/error.log"
        nginx -e "$dir/error.log" -p "$dir" -c "$dir/nginx.conf" &
        nginx_pid=$!
        for i in $(seq 1 100); do
            kill -0 "$nginx_pid" 2>/dev/null || break
            answers && return 0
            sleep 0.1
        done
        stop_nginx
        grep -q "Address already in use" "$dir/error.log" || { cat "$dir/error.log" >&2; die "nginx did not start"; }
    done
    die "no free ports found"
}

run() {
    dir=$(mkdir -p "$1" && cd "$1" && pwd)
    command -v nginx >/dev/null || die "nginx is not installed"
    rm -f "$dir/ready"
    echo $$ > "$dir/run.pid"
    [ -f "$dir/ca.crt" ] || make_authority ca "Zandrel Test Authority"
    [ -f "$dir/other-ca.crt" ] || make_authority other-ca "Zandrel Untrusted Authority"
    [ -f "$dir/server.crt" ] || make_server_cert server ca
    [ -f "$dir/other-server.crt" ] || make_server_cert other-server other-ca
    lay_out_files
    root=${2:-$dir/www}
    [ -d "$root" ] || die "no folder $root"
    root=$(cd "$root" && pwd)
    trap 'stop_nginx; stop_silent; exit 0' TERM INT HUP
    trap 'stop_nginx; stop_silent' EXIT
    start_silent
    start_nginx
    echo "$https_port" > "$dir/https_port"
    echo "$untrusted_port" > "$dir/untrusted_port"
    echo "$http_port" > "$dir/http_port"
    printf '%s\n' "HTTPS_PORT=$https_port" "HTTP_PORT=$http_port" "UNTRUSTED_PORT=$untrusted_port" \
        "SILENT_PORT=$silent_port" "CA_FILE=$dir/ca.crt" "OTHER_CA_FILE=$dir/other-ca.crt" "ROOT=$root" > "$dir/server.env"
    touch "$dir/ready"
    local watched=${TESTSERVER_WATCH_PID:-}
    while kill -0 "$nginx_pid" 2>/dev/null; do
        # A test that died without stopping us leaves no server behind.
        if [ -n "$watched" ] && ! kill -0 "$watched" 2>/dev/null; then
            break
        fi
        sleep 0.5 & wait $! || true
    done
    stop_nginx
    stop_silent
}

start() {
    local d
    d=$(mkdir -p "$1" && cd "$1" && pwd)
    rm -f "$d/ready"
    setsid "$0" run "$d" "${2:-}" > "$d/run.log" 2>&1 < /dev/null &
    local pid=$! i
    for i in $(seq 1 300); do
        [ -f "$d/ready" ] && { cat "$d/server.env"; return 0; }
        kill -0 "$pid" 2>/dev/null || { cat "$d/run.log" >&2; die "the server did not start"; }
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    die "the server did not answer in time"
}

stop() {
    local d=$1 pid i
    [ -f "$d/run.pid" ] || return 0
    pid=$(cat "$d/run.pid")
    kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || { rm -f "$d/run.pid"; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    [ -f "$d/nginx.pid" ] && kill -KILL "$(cat "$d/nginx.pid")" 2>/dev/null || true
    rm -f "$d/run.pid"
}

case "${1:-}" in
    run)   [ $# -ge 2 ] || die "usage: $0 run DIR [SERVE_ROOT]"; run "$2" "${3:-}" ;;
    start) [ $# -ge 2 ] || die "usage: $0 start DIR [SERVE_ROOT]"; start "$2" "${3:-}" ;;
    stop)  [ $# -ge 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
    *)     die "usage: $0 run|start|stop DIR [SERVE_ROOT]" ;;
esac
