# A whole installation run for real, shared by ./demo.sh and the end-to-end tests
# (tests/e2e/): a sandbox, the private web server, the shipped folder staged for that server,
# an X display (Xvfb when none is given) and xdotool helpers that press the wizard's buttons
# where they sit. Source it, call session_begin, and everything started is stopped by
# session_end, which session_begin installs as the trap on EXIT, INT and TERM.
#
# Needs: ROOT (the source tree), BUILD (the build folder, already built).

session_root_dir() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }
ROOT=${ROOT:-$(session_root_dir)}
BUILD=${BUILD:-$ROOT/build}

# The wizard's window, 720 x 500; both buttons are 120 x 32 (the language's button picture)
# at the right edge of the bottom row, the second to the right of the first. Offsets are those
# of their centres inside the window.
WIZARD_WIDTH=720
WIZARD_HEIGHT=500
BUTTON1_X=${BUTTON1_X:-523}
BUTTON2_X=${BUTTON2_X:-649}
BUTTONS_Y=${BUTTONS_Y:-473}
# The cancel question's box and its Yes and No buttons.
QUESTION_WIDTH=406
QUESTION_HEIGHT=236
YES_X=${YES_X:-126}
NO_X=${NO_X:-274}
QUESTION_BUTTONS_Y=${QUESTION_BUTTONS_Y:-190}

session_pids=()
session_server_dir=""
session_xvfb_pid=""
session_watchdog_pid=""
SHOT_INDEX=0

say() { printf '%s\n' "$*" >&2; }
# fail TEXT: ends the run; on a display of its own it first says what the buttons showed and
# keeps a picture of the whole screen as shots/failure.png.
fail() {
    say "FAIL: $*"
    if [ "${HEADLESS:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        say "buttons seen: $(button_looks)"
        import -silent -window root "$SHOTS/failure.png" 2>/dev/null || true
    fi
    exit 1
}

# kill_tree PID: the process and its children (Orvisto runs below the launcher), by their ids.
kill_tree() {
    local child
    for child in $(pgrep -P "$1" 2>/dev/null || true); do
        kill -KILL "$child" 2>/dev/null || true
    done
    kill -KILL "$1" 2>/dev/null || true
}

# Remembers a started process for session_end and for the watchdog.
keep_pid() {
    session_pids+=("$1")
    echo "$1" >>"$SANDBOX/pids"
}

# When this shell is killed outright (no trap runs, as when a test runner's time is up), the
# watchdog ends what the session started. The server watches this shell by itself.
start_watchdog() {
    local shell=$$
    (
        trap - EXIT INT TERM
        while kill -0 "$shell" 2>/dev/null; do sleep 1; done
        for pid in $(cat "$SANDBOX/pids" 2>/dev/null); do kill_tree "$pid"; done
    ) </dev/null >/dev/null 2>&1 &
    session_watchdog_pid=$!
}

# Kills what this session started (by the ids it kept) and reaps it.
session_end() {
    local code=$? pid
    trap - EXIT INT TERM
    # A held stand-in ends by itself once its hold is gone.
    [ -n "${ZANDREL_STANDIN_HOLD:-}" ] && rm -f "$ZANDREL_STANDIN_HOLD"
    for pid in "${session_pids[@]}"; do
        kill_tree "$pid"
    done
    for pid in "${session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    session_pids=()
    if [ -n "$session_server_dir" ]; then
        "$ROOT/tools/testserver/testserver.sh" stop "$session_server_dir" || true
        session_server_dir=""
    fi
    if [ -n "$session_xvfb_pid" ]; then
        kill -TERM "$session_xvfb_pid" 2>/dev/null || true
        wait "$session_xvfb_pid" 2>/dev/null || true
        session_xvfb_pid=""
    fi
    if [ -n "$session_watchdog_pid" ]; then
        kill -TERM "$session_watchdog_pid" 2>/dev/null || true
        wait "$session_watchdog_pid" 2>/dev/null || true
        session_watchdog_pid=""
    fi
    exit "$code"
}

# session_begin SANDBOX: a fresh sandbox whose folders every program uses.
session_begin() {
    SANDBOX=$1
    trap session_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    rm -rf "$SANDBOX"
    mkdir -p "$SANDBOX"/{tmp,appdata,programs,server,shots}
    export TMPDIR=$SANDBOX/tmp
    # Orvisto's own log file, which its failure pages name, goes below the cache folder.
    export XDG_CACHE_HOME=$SANDBOX/cache
    # A Reboot pressed by mistake restarts nothing: the request lands in this file.
    export ZANDREL_TEST_REBOOT_FILE=$SANDBOX/reboot-requested
    export ZANDREL_COMMON_APPDATA=$SANDBOX/appdata
    export ZANDREL_PROGRAM_FILES=$SANDBOX/programs
    # The stand-in Download Manager programs record their command lines here.
    export ZANDREL_STANDIN_LOG=$SANDBOX/calls.log
    # While this file exists they wait before they end, so that their page can be seen.
    export ZANDREL_STANDIN_HOLD=$SANDBOX/standin.hold
    # Qt would otherwise make its runtime folder in the temporary folder.
    mkdir -m 0700 "$SANDBOX/runtime"
    export XDG_RUNTIME_DIR=$SANDBOX/runtime
    # Stands in for /run, where Orvisto run as root keeps its single-instance lock.
    mkdir -m 0755 "$SANDBOX/run"
    export ZANDREL_TEST_RUN_DIR=$SANDBOX/run
    SHOTS=$SANDBOX/shots
    SHOT_INDEX=0
    unset QT_QPA_PLATFORM
    : >"$SANDBOX/pids"
    start_watchdog
    load_button_pictures
}

# session_start_server: the test server over TLS on 127.0.0.1, serving the terms document and
# the setup program of the build's serve folder; sets HTTPS_PORT and CA_FILE from server.env.
# The setup program is also served below /slow/ at 256 KiB/s, so that its download shows its
# progress, and the terms document below /slower/ at 200 bytes a second, so that the terms
# page can be seen while it fetches.
session_start_server() {
    session_server_dir=$SANDBOX/server
    mkdir -p "$session_server_dir/www/slow" "$session_server_dir/www/slower"
    cp "$BUILD/serve/ZandrelDMSetup.exe" "$session_server_dir/www/slow/"
    cp "$BUILD/serve/terms.html" "$session_server_dir/www/slower/"
    local env
    env=$(TESTSERVER_WATCH_PID=$$ "$ROOT/tools/testserver/testserver.sh" start "$session_server_dir" "$BUILD/serve") ||
        fail "the test server did not start"
    HTTPS_PORT=$(sed -n 's/^HTTPS_PORT=//p' <<<"$env")
    CA_FILE=$(sed -n 's/^CA_FILE=//p' <<<"$env")
    # A port that takes connections and never answers.
    SILENT_PORT=$(sed -n 's/^SILENT_PORT=//p' <<<"$env")
    [ -n "$HTTPS_PORT" ] && [ -f "$CA_FILE" ] || fail "the test server gave no port or authority"
    SERVER_LOG=$session_server_dir/access.log
    SERVER=https://127.0.0.1:$HTTPS_PORT
}

# session_stage [TERMS_PATH [SETUP_PATH]]: the shipped folder in $SANDBOX/ship, its Orvisto.cfg
# pointing at these paths of the running test server and its ca-bundle.crt holding the test
# authority.
session_stage() {
    SHIP=$SANDBOX/ship
    TERMS_PATH=${1:-/terms.html}
    cmake -DBIN="$BUILD/bin" -DPACKAGE="$BUILD/sample/plugin/data.bin" -DSETTINGS="$ROOT/sample" \
        -DTERMS_URL="$SERVER$TERMS_PATH" -DSETUP_URL="$SERVER${2:-/slow/ZandrelDMSetup.exe}" \
        -DCA_BUNDLE="$CA_FILE" -DOUT="$SHIP" -P "$ROOT/sample/ship/stage.cmake" >/dev/null ||
        fail "staging the shipped folder failed"
}

# session_display: uses DISPLAY when set and ZANDREL_E2E_XVFB is not 1, else starts Xvfb on a
# free display. Sets HEADLESS=1 when the session drives the wizard itself.
session_display() {
    if [ -n "${DISPLAY:-}" ] && [ "${ZANDREL_E2E_XVFB:-0}" != 1 ]; then
        HEADLESS=0
        return
    fi
    session_xvfb
}

# session_xvfb [ARGUMENT...]: Xvfb on a free display, with any further arguments of its own;
# sets DISPLAY and HEADLESS=1.
session_xvfb() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed"
    command -v xdotool >/dev/null || fail "xdotool is not installed"
    local fifo=$SANDBOX/displayfd number=""
    mkfifo "$fifo"
    # -noreset: by default the server resets when its last client leaves, and a client that
    # connects during the reset is dropped; xdotool resting the pointer just after a click that
    # ended the wizard was such a client ("Can't open display"), now and then.
    Xvfb -displayfd 3 "$@" -screen 0 1024x768x24 -nolisten tcp -nolisten unix -noreset 3>"$fifo" \
        >"$SANDBOX/xvfb.log" 2>&1 &
    session_xvfb_pid=$!
    echo "$session_xvfb_pid" >>"$SANDBOX/pids"
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || fail "Xvfb gave no display number"
    export DISPLAY=:$number
    HEADLESS=1
}

# session_launch: runs the shipped launcher in the background; LAUNCHER_PID is its id, its
# output goes to $SANDBOX/orvisto.log (Orvisto's log lines too).
session_launch() {
    "$SHIP/OrvistoWrapper.exe" >"$SANDBOX/orvisto.log" 2>&1 &
    LAUNCHER_PID=$!
    keep_pid "$LAUNCHER_PID"
}

# session_wait_launcher SECONDS: waits for the launcher to end; LAUNCHER_CODE is its code.
session_wait_launcher() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$LAUNCHER_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the launcher did not end within $1 s"
        sleep 0.2
    done
    LAUNCHER_CODE=0
    wait "$LAUNCHER_PID" || LAUNCHER_CODE=$?
}

# window_of WIDTH HEIGHT: the id of the visible "Setup Wizard" window of that size.
window_of() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Setup Wizard$' 2>/dev/null); do
        local geometry
        geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
        local WIDTH="" HEIGHT=""
        eval "$(grep -E '^(WIDTH|HEIGHT)=' <<<"$geometry")"
        if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "waited $seconds s for $what"
        sleep 0.2
    done
}

wizard_window() { WIZARD=$(window_of $WIZARD_WIDTH $WIZARD_HEIGHT); }
question_window() { QUESTION=$(window_of $QUESTION_WIDTH $QUESTION_HEIGHT); }

# The pointer rests in the display's corner between clicks, outside the wizard and the question
# box, away from every button.
POINTER_REST_X=1023
POINTER_REST_Y=767
rest_pointer() { xdotool mousemove --sync $POINTER_REST_X $POINTER_REST_Y; }

# click_at WINDOW X Y: a real click at that point of the window; the pointer then rests again.
click_at() {
    local X="" Y=""
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
    sleep 0.1
    rest_pointer
}

click_button() { # 1 or 2
    wizard_window || fail "no wizard window"
    if [ "$1" = 1 ]; then click_at "$WIZARD" $BUTTON1_X $BUTTONS_Y; else click_at "$WIZARD" $BUTTON2_X $BUTTONS_Y; fi
}

# button_looks: the looks of both buttons as "LOOK1 LOOK2", each "normal" (shown and enabled),
# "pressed", "disabled" or "none" (hidden: the page's picture shows through). Both come from one
# picture of the screen, so they belong to the same moment, and each is judged by a small strip
# inside the button's left end against the language's button pictures. The highlighted picture
# counts as normal: the skin highlights the button Qt believes under the pointer, and Qt may
# believe so long after the pointer has gone. When Orvisto is slow to take its events (a loaded
# machine), a click and the pointer's leaving reach it together; the click moves to a page that
# disables the button, the leaving is lost on the disabled button, and once a later page enables
# it again it is drawn highlighted with the pointer far away (moving the pointer over the
# wizard's title does not mend it). A screenshot may show such a button highlighted.
button_looks() {
    if ! wizard_window; then
        echo none none
        return
    fi
    local X="" Y=""
    eval "$(xdotool getwindowgeometry --shell "$WIZARD" 2>/dev/null | grep -E '^(X|Y)=')"
    [ -n "$X" ] || { echo none none; return; }
    # One row of pixels 16 high from the first strip to the end of the second.
    local left=$((X + BUTTON1_X - 60 + 6)) top=$((Y + BUTTONS_Y - 16 + 8))
    local width=$((BUTTON2_X - BUTTON1_X + 4))
    local row=$SANDBOX/buttons.rgb
    if ! import -silent -window root -crop "${width}x16+$left+$top" +repage -depth 8 "rgb:$row" 2>/dev/null; then
        echo none none
        return
    fi
    echo "$(strip_look "$row" "$width" 0) $(strip_look "$row" "$width" $((BUTTON2_X - BUTTON1_X)))"
}

# strip_look ROW WIDTH OFFSET: the look of the 4 x 16 strip at OFFSET of a raw RGB row picture.
strip_look() {
    local seen
    seen=$(convert -size "${2}x16" -depth 8 "rgb:$1" -crop "4x16+$3+0" +repage -depth 8 rgb:- 2>/dev/null | md5sum)
    case $seen in
    "$(button_picture_sum norbtnbg)" | "$(button_picture_sum hlbtnbg)") echo normal ;;
    "$(button_picture_sum prbtnbg)") echo pressed ;;
    "$(button_picture_sum disbtnbg)") echo disabled ;;
    *) echo none ;;
    esac
}

# button_look 1|2: the look of one button (see button_looks).
button_look() {
    local looks
    looks=$(button_looks)
    if [ "$1" = 1 ]; then echo "${looks% *}"; else echo "${looks#* }"; fi
}

# The same strip of each of the language's button pictures, as sums; taken once by
# session_begin, since the looks are judged in subshells that would forget them.
declare -A button_sums=()
load_button_pictures() {
    local name
    for name in norbtnbg hlbtnbg prbtnbg disbtnbg; do
        button_sums[$name]=$(convert "$ROOT/sample/languages/USeng/images/$name.png" -background black \
            -flatten -crop 4x16+6+8 +repage -depth 8 rgb:- | md5sum)
    done
}
button_picture_sum() { echo "${button_sums[$1]}"; }

# buttons_are LOOK1 LOOK2: both buttons show these looks, in two pictures taken a moment apart,
# so that a picture taken while the wizard repaints (half the old page, half the new) is never
# taken for the new page's state.
buttons_are() {
    [ "$(button_looks)" = "$1 $2" ] || return 1
    sleep 0.2
    [ "$(button_looks)" = "$1 $2" ]
}

# licence_page_shown: the licence page with its buttons, told from the intro page (whose buttons
# look the same) by the white inside of its licence box.
licence_page_shown() {
    buttons_are normal normal && wizard_area_is_white 600 300
}

# wizard_area_is_white X Y: the 16 x 16 pixels at that point of the wizard are all white.
wizard_area_is_white() {
    wizard_window || return 1
    local X="" Y=""
    eval "$(xdotool getwindowgeometry --shell "$WIZARD" 2>/dev/null | grep -E '^(X|Y)=')"
    [ -n "$X" ] || return 1
    local darkest
    darkest=$(import -silent -window root -crop "16x16+$((X + $1))+$((Y + $2))" +repage -depth 8 rgb:- 2>/dev/null |
        convert -size 16x16 -depth 8 rgb:- -separate -append -format '%[fx:int(255*minima)]' info:- 2>/dev/null) ||
        return 1
    [ "$darkest" = 255 ]
}

# shot NAME: a screenshot of the wizard's part of the display (the cancel question opens on
# top of it) as shots/NN-NAME.png.
shot() {
    SHOT_INDEX=$((SHOT_INDEX + 1))
    local area="" X=0 Y=0
    if wizard_window; then
        eval "$(xdotool getwindowgeometry --shell "$WIZARD" | grep -E '^(X|Y)=')"
        area="-crop ${WIZARD_WIDTH}x${WIZARD_HEIGHT}+$X+$Y +repage"
    fi
    # shellcheck disable=SC2086
    import -silent -window root $area "$SHOTS/$(printf '%02d' $SHOT_INDEX)-$1.png" 2>/dev/null || true
}

# served PATH: how often the server answered PATH with 200; served_once PATH: at least once.
served() { grep -c "\"GET $1 HTTP/[0-9.]*\" 200 " "$SERVER_LOG" 2>/dev/null || true; }
served_once() { [ "$(served "$1")" -ge 1 ]; }

# key_value FILE NAME: the text of <value> in the <key name="NAME"> element of a configuration.
key_value() {
    awk -v name="$2" '
        $0 ~ "<key name=\"" name "\"" { inside = 1 }
        inside && match($0, /<value>[^<]*<\/value>/) {
            print substr($0, RSTART + 7, RLENGTH - 15); exit
        }
        inside && /<\/key>/ { inside = 0 }' "$1"
}

# element_value FILE NAME: the text of the first <NAME> element (a product's configuration
# keeps its country and language so).
element_value() {
    sed -n "s|.*<$2>\([^<]*\)</$2>.*|\1|p" "$1" | head -n 1
}

DA_FOLDER_NAME=DownloadManager
da_folder() { echo "$ZANDREL_PROGRAM_FILES/Zandrel/$DA_FOLDER_NAME"; }
record_file() { echo "$ZANDREL_COMMON_APPDATA/Zandrel/DA/InstallPath/DAInstallationPath.xml"; }

# agree_to_terms: Next on the intro page, then, once the terms have arrived, I Agree on the
# licence page.
agree_to_terms() {
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    shot intro-page
    click_button 1
    # Below /slower/ the fetch takes a few seconds: the terms page can be seen meanwhile.
    case $TERMS_PATH in
    /slower/*) sleep 0.5; shot terms-page ;;
    esac
    wait_for 60 "the terms document" served_once "$TERMS_PATH"
    wait_for 60 "the licence page" licence_page_shown
    shot licence-page
    click_button 1
}

# transfer_under_way MIN_SIZE: Orvisto's download worker has reported received bytes of a
# transfer of at least MIN_SIZE bytes (its "dltotal N dlnow M" lines go to Orvisto's log; a large
# total is printed in the short form 6.71089e+07, which awk reads as a number all the same).
transfer_under_way() {
    awk -v min="$1" '$1 == "dltotal" && $2 + 0 >= min && $4 + 0 > 0 { found = 1; exit }
        END { exit !found }' "$SANDBOX/orvisto.log" 2>/dev/null
}

# The download page is up while its transfer runs, and has been once the server has sent the
# whole setup program: the page lasts only a few seconds, too short to be caught reliably on the
# screen of a loaded machine.
download_page_up_or_passed() {
    served_once /slow/ZandrelDMSetup.exe || transfer_under_way "$(stat -c %s "$BUILD/serve/ZandrelDMSetup.exe")"
}

# drive_first_installation: clicks through pages 0, 2, 6 and 9 of a first installation,
# taking a screenshot of each page it passes.
drive_first_installation() {
    agree_to_terms
    # Pages 3 and 5: the check passes at once, the download shows its progress.
    wait_for 60 "the download page" download_page_up_or_passed
    # A moment into the transfer, so that the picture shows its progress.
    [ "$(served /slow/ZandrelDMSetup.exe)" -ge 1 ] || sleep 1.5
    shot download-page
    wait_for 60 "the setup program's download" served_once /slow/ZandrelDMSetup.exe
    wait_for 60 "the install path page" buttons_are normal normal
    shot install-path-page
    # The stand-in setup program takes no time; the Download Manager's extension tool waits
    # while the hold file exists, so that the picture shows page 7 at work.
    : > "$ZANDREL_STANDIN_HOLD"
    click_button 1
    wait_for 60 "the Download Manager's extension tool" grep -qs '/System/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    shot download-manager-installation
    rm -f "$ZANDREL_STANDIN_HOLD"
    wait_for 60 "the product's extension tool" grep -qs '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    shot product-installation
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
}

# drive_failed_download: a run whose setup program is missing on the server (it answers 404):
# the download page fails and offers Reboot and Cancel, naming Orvisto's log under its text.
# Its screenshot is kept as shots/NN-download-failure-page.png; Cancel and Yes end the run,
# and the shipped folder is staged for TERMS_PATH and the real setup program again.
drive_failed_download() {
    local terms=$TERMS_PATH
    session_stage "$terms" /missing/ZandrelDMSetup.exe
    session_launch
    agree_to_terms
    wait_for 60 "the setup program's request" grep -qs '"GET /missing/ZandrelDMSetup.exe HTTP/[0-9.]*" 404 ' "$SERVER_LOG"
    wait_for 60 "the download's failure" grep -qs 'onDLDoneHTTPS nErrorCode' "$SANDBOX/orvisto.log"
    wait_for 60 "the failure page's buttons" buttons_are normal normal
    shot download-failure-page
    click_button 2
    wait_for 60 "the cancel question" question_window
    click_at "$QUESTION" $YES_X $QUESTION_BUTTONS_Y
    session_wait_launcher 30
    [ ! -e "$ZANDREL_TEST_REBOOT_FILE" ] || fail "a restart was asked for"
    session_stage "$terms"
}

# summary: what was installed where, the record, the country and language of both
# configurations and the command line of every Download Manager program.
summary() {
    local da
    da=$(da_folder)
    echo "== Installed below $ZANDREL_PROGRAM_FILES"
    (cd "$ZANDREL_PROGRAM_FILES" && find . -type f -print | LC_ALL=C sort | sed 's|^\./|    |')
    echo
    echo "== Install-path record $(record_file)"
    sed 's/^/    /' "$(record_file)" 2>/dev/null || echo "    (none)"
    echo
    echo "== Country and Language"
    local config=$da/System/DASysConfiguration.xml
    if [ -f "$config" ]; then
        echo "    ${config#"$ZANDREL_PROGRAM_FILES"/}: Country \"$(key_value "$config" Country)\", Language \"$(key_value "$config" Language)\""
    else
        echo "    ${config#"$ZANDREL_PROGRAM_FILES"/}: missing"
    fi
    config=$da/SamplePlugin/SamplePluginConfig.xml
    if [ -f "$config" ]; then
        echo "    ${config#"$ZANDREL_PROGRAM_FILES"/}: Country \"$(element_value "$config" Country)\", Language \"$(element_value "$config" Language)\""
    else
        echo "    ${config#"$ZANDREL_PROGRAM_FILES"/}: missing"
    fi
    echo
    echo "== Download Manager programs as they were called (one argument a line)"
    if [ -f "$ZANDREL_STANDIN_LOG" ]; then
        sed 's/^/    /' "$ZANDREL_STANDIN_LOG"
    else
        echo "    (none)"
    fi
}

# session_accessibility: a private session bus with the accessibility bus on it, and the
# toolkit told to publish its accessibility tree there, as it does for a screen reader. Call
# it before session_launch. The buses' sockets lie in the session's own runtime folder.
session_accessibility() {
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is not installed"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
    local fifo=$SANDBOX/busaddress address=""
    mkfifo "$fifo"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=3 3>"$fifo" >"$SANDBOX/dbus.log" 2>&1 &
    keep_pid $!
    read -r -t 20 address <"$fifo" || true
    rm -f "$fifo"
    [ -n "$address" ] || fail "the session bus gave no address"
    export DBUS_SESSION_BUS_ADDRESS=$address
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$SANDBOX/atspi.log" 2>&1 &
    keep_pid $!
    wait_for 60 "the accessibility bus" a11y_bus_answers
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

a11y_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# a11y_focus_is ROLE NAME: the wizard's focused object, as a screen reader sees it, is the
# ROLE (an AT-SPI role name such as "push button") named NAME.
a11y_focus_is() {
    [ "$(/usr/bin/python3 "$ROOT/tools/e2e/atspi.py" focus 2>/dev/null)" = "$1	$2" ]
}

# a11y_has ROLE NAME: a showing object of the wizard is the ROLE named NAME.
a11y_has() {
    /usr/bin/python3 "$ROOT/tools/e2e/atspi.py" objects 2>/dev/null | grep -qxF "$1	$2"
}

# press_key KEY: a real key press (xdotool) to the window that has the keyboard focus.
press_key() {
    xdotool key --clearmodifiers "$1"
}

# session_weston: Debian's weston on the X display (its X11 back end shows the compositor's
# output as one X window at the display's top-left corner), and the programs told to use it:
# Qt then runs on Wayland, where a window cannot place itself. The desktop is one plain
# colour, WESTON_BACKGROUND, so that windows can be told from it on a screenshot (red at its
# full, so that it shows the same whichever way the X11 back end orders the alpha byte).
WESTON_BACKGROUND='#FF3040'
WESTON_WIDTH=1000
WESTON_HEIGHT=740
session_weston() {
    command -v weston >/dev/null || fail "weston is not installed"
    cat >"$SANDBOX/weston.ini" <<INI
[core]
shell=desktop-shell.so
idle-time=0
[shell]
background-color=0xff${WESTON_BACKGROUND#\#}
panel-position=none
locking=false
INI
    weston --backend=x11-backend.so --config="$SANDBOX/weston.ini" --socket=wayland-e2e \
        --width=$WESTON_WIDTH --height=$WESTON_HEIGHT >"$SANDBOX/weston.log" 2>&1 &
    keep_pid $!
    wait_for 60 "weston's socket" test -S "$XDG_RUNTIME_DIR/wayland-e2e"
    # The desktop is drawn by weston's own shell client, a moment after the socket.
    wait_for 60 "weston's desktop" weston_desktop_drawn
    export WAYLAND_DISPLAY=wayland-e2e
    export QT_QPA_PLATFORM=wayland
}

weston_desktop_drawn() {
    [ "$(import -silent -window root -crop 1x1+$((WESTON_WIDTH / 2))+5 +repage -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | head -n 1)" = "${WESTON_BACKGROUND^^}" ]
}

# weston_park_pointer: the pointer to the bottom-right corner of weston's output, where weston
# draws its cursor (it stays drawn there) and where weston_window_box does not look.
weston_park_pointer() {
    xdotool mousemove --sync $((WESTON_WIDTH - 1)) $((WESTON_HEIGHT - 1))
    sleep 0.3
}

# weston_window_box: "WIDTH HEIGHT X Y" of what is not desktop on weston's output outside the
# corner of the parked pointer: the windows shown there (the wizard while it is the only one).
weston_window_box() {
    local box
    box=$(import -silent -window root -crop "${WESTON_WIDTH}x${WESTON_HEIGHT}+0+0" +repage png:- 2>/dev/null |
        convert - -fill "$WESTON_BACKGROUND" \
            -draw "rectangle $((WESTON_WIDTH - 48)),$((WESTON_HEIGHT - 48)) $WESTON_WIDTH,$WESTON_HEIGHT" \
            -fuzz 1% -opaque "$WESTON_BACKGROUND" -trim -format '%w %h %X %Y' info:- 2>/dev/null) ||
        return 1
    echo "$box" | tr -d '+'
}

# drag_on_display FROM_X FROM_Y TO_X TO_Y: a real drag with the left button, in small steps.
drag_on_display() {
    xdotool mousemove --sync "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    local step
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $(($1 + ($3 - $1) * step / 10)) $(($2 + ($4 - $2) * step / 10))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
}
