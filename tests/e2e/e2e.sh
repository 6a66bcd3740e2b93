#!/usr/bin/env bash
# One end-to-end run of the shipped folder under Xvfb with real clicks, checked on the files,
# the install-path record, both configurations, the logs, the server's access log and the
# command lines the stand-in Download Manager programs recorded.
#
#   e2e.sh CASE    (CASE: one of the functions named case_* below)
#
# Needs ROOT and BUILD (set by ctest). Exits 77 (skipped) when Xvfb, xdotool or nginx is missing.
set -euo pipefail

for tool in Xvfb xdotool nginx import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/deps.sh)"; exit 77; }
done

. "$ROOT/tools/e2e/session.sh"
export ZANDREL_E2E_XVFB=1

check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    "$@" || fail "$what"
}

same_text() { # DESCRIPTION EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1:
--- expected
$2
--- actual
$3"
}

# A recent Download Manager, as its own setup would have left it: its folder with the stand-in
# programs and its configuration, and the record naming the folder.
lay_out_recent_download_manager() {
    local da
    da=$(da_folder)
    mkdir -p "$da"
    cp -r "$BUILD/sample/downloadmanager/tree/System" "$da/"
    mkdir -p "$(dirname "$(record_file)")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<DAInstallationPath>%s</DAInstallationPath>\n' \
        "$da" > "$(record_file)"
    cp "$da/System/DASysConfiguration.xml" "$SANDBOX/da-config-before.xml"
    cp "$(record_file)" "$SANDBOX/record-before.xml"
}

# The Download Manager's folder: the one a case laid out elsewhere, else the default one.
da_folder() { echo "${RECENT_DA_FOLDER:-$ZANDREL_PROGRAM_FILES/Zandrel/$DA_FOLDER_NAME}"; }

start_run() { # [TERMS_PATH [SETUP_PATH]]
    session_begin "$BUILD/e2e/$CASE"
    session_start_server
    session_stage "$@"
    session_display
}

# Cancel, then Yes in the question box.
cancel_and_confirm() {
    click_button 2
    wait_for 60 "the cancel question" question_window
    shot cancel-question
    click_at "$QUESTION" $YES_X $QUESTION_BUTTONS_Y
}

finish_run() {
    session_wait_launcher 30
    # Nothing of the run may still be running: the monitor ends at once, Orvisto and its
    # children with the launcher.
    wait_for 10 "the run's programs to end" no_program_of_the_run
}

# Any process whose program lies in the shipped folder, the installation or the temporary
# folder (the server, whose command line names the sandbox too, is not one of them).
no_program_of_the_run() {
    ! pgrep -f "^[^ ]*($SANDBOX/ship/|$ZANDREL_PROGRAM_FILES/|$TMPDIR/)" >/dev/null
}

call_record() { # PROGRAM ARGUMENTS...: one recorded call, as the stand-ins write it
    printf '%s\n' "$@"
    echo
}

expect_plugin_installed() {
    local da file
    da=$(da_folder)
    for file in SamplePluginConfig.xml readme.txt icons/plugin.svg scripts/contextmenu.js; do
        check "SamplePlugin/$file installed" test -f "$da/SamplePlugin/$file"
    done
    check "readme.txt keeps its bytes" cmp -s "$ROOT/sample/plugin/SamplePlugin/readme.txt" "$da/SamplePlugin/readme.txt"
    check "the plug-in's extension tool is installed" test -x "$da/SamplePlugin/Cordelix.exe"
    same_text "the plug-in's country" US "$(element_value "$da/SamplePlugin/SamplePluginConfig.xml" Country)"
    same_text "the plug-in's language" eng "$(element_value "$da/SamplePlugin/SamplePluginConfig.xml" Language)"
    expect_no_installation_leftovers
}

# After a run that ended normally no journal, old copy or staged file stays in the Download
# Manager's folder.
expect_no_installation_leftovers() {
    local da
    da=$(da_folder)
    check "no journal or old copies stay" test ! -e "$da/.zfrtemp"
    same_text "staged files left" "" "$(find "$da" -name '.zfr-*')"
}

# Only the logs and the lock may stay in the temporary folder: no download, no backup.
expect_clean_temporary_folder() {
    local left
    left=$(cd "$TMPDIR" && find . -mindepth 1 -maxdepth 1 ! -name '__*' -printf '%f\n' | LC_ALL=C sort)
    same_text "files left in the temporary folder" "" "$left"
}

case_first_installation() {
    start_run
    session_launch
    drive_first_installation
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    check "the record names the Download Manager's folder" \
        grep -qxF "<DAInstallationPath>$da/</DAInstallationPath>" "$(record_file)"
    local file
    for file in DASysConfiguration.xml Scourwick.exe Cordelix.exe Watchvane.exe DownloadManager.dat; do
        check "System/$file installed" test -f "$da/System/$file"
    done
    same_text "the Download Manager's country" US "$(key_value "$da/System/DASysConfiguration.xml" Country)"
    same_text "the Download Manager's language" eng "$(key_value "$da/System/DASysConfiguration.xml" Language)"
    check "the version item stays" grep -q '<integer>120</integer>' "$da/System/DASysConfiguration.xml"
    expect_plugin_installed

    same_text "the recorded command lines" \
        "$(call_record "$da/System/Cordelix.exe" install "$SHIP"
           call_record "$da/SamplePlugin/Cordelix.exe" install
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"

    same_text "terms downloads" 1 "$(served /terms.html)"
    local size
    size=$(stat -c %s "$BUILD/serve/ZandrelDMSetup.exe")
    check "the whole setup program was sent once" \
        test "$(grep -c "\"GET /slow/ZandrelDMSetup.exe HTTP/[0-9.]*\" 200 $size\$" "$SERVER_LOG")" = 1
    expect_clean_temporary_folder
    # The log holds the product package's run: its extraction got through.
    check "Brevanta extracted the plug-in" grep -q '\[Molvane.exe\] Leave extractFiles()' "$TMPDIR/__mvlog.txt"
    check "every page has its screenshot" test "$(find "$SHOTS" -name '*.png' -size +1k | wc -l)" -ge 7
}

case_recent_download_manager() {
    start_run
    lay_out_recent_download_manager
    session_launch
    agree_to_terms
    # Pages 3 and 6 pass by themselves; the product page runs, then the finish page shows.
    wait_for 60 "the product's extension tool" grep -qs '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    shot product-installation
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    expect_plugin_installed
    check "the Download Manager's configuration is untouched" \
        cmp -s "$SANDBOX/da-config-before.xml" "$da/System/DASysConfiguration.xml"
    check "the record is unchanged" cmp -s "$SANDBOX/record-before.xml" "$(record_file)"
    same_text "the recorded command lines" \
        "$(call_record "$da/System/Scourwick.exe" -u
           call_record "$da/SamplePlugin/Cordelix.exe" install
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
    same_text "setup program requests" 0 "$(grep -c 'ZandrelDMSetup' "$SERVER_LOG" || true)"
    expect_clean_temporary_folder
}

# A recent Download Manager recorded in a folder of its own choosing (FOLDER, below the
# program files folder, as recorded): pages 3 and 6 pass by themselves, the record stays as
# it was to the byte, the plug-in goes into that folder, and nothing is made in the folder
# that would have been offered.
recent_download_manager_in() { # FOLDER
    start_run
    RECENT_DA_FOLDER=$ZANDREL_PROGRAM_FILES/$1
    lay_out_recent_download_manager
    session_launch
    agree_to_terms
    wait_for 60 "the product's extension tool" grep -q '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    shot product-installation
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    check "the record is unchanged" cmp -s "$SANDBOX/record-before.xml" "$(record_file)"
    expect_plugin_installed
    check "the Download Manager's configuration is untouched" \
        cmp -s "$SANDBOX/da-config-before.xml" "$da/System/DASysConfiguration.xml"
    check "nothing made at Zandrel/DownloadManager" test ! -e "$ZANDREL_PROGRAM_FILES/Zandrel/DownloadManager"
    same_text "folders below the program files folder" "$(dirname "$1")" \
        "$(cd "$ZANDREL_PROGRAM_FILES" && find . -mindepth 1 -maxdepth 2 -type d ! -path "./${1%/}" -printf '%P\n')"
    # Each program joins the recorded folder and its sub-folder in its own way; one "/" counts.
    same_text "the recorded command lines" \
        "$({ call_record "$da/System/Scourwick.exe" -u
             call_record "$da/SamplePlugin/Cordelix.exe" install
             call_record "$da/System/Watchvane.exe" lauch; } | tr -s /)" \
        "$(tr -s / <"$ZANDREL_STANDIN_LOG")"
    same_text "setup program requests" 0 "$(grep -c 'ZandrelDMSetup' "$SERVER_LOG" || true)"
    expect_clean_temporary_folder
}

case_recent_download_manager_elsewhere() { recent_download_manager_in Apps/DM/; }
case_recent_download_manager_2() { recent_download_manager_in Zandrel/DownloadManager2/; }

case_terms_missing() {
    start_run /missing404
    session_launch
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    click_button 1
    wait_for 60 "the terms request" grep -q '"GET /missing404 HTTP/[0-9.]*" 404 ' "$SERVER_LOG"
    # The network error page: Next disabled, Cancel enabled.
    wait_for 60 "the network error page" buttons_are disabled normal
    shot network-error-page
    cancel_and_confirm
    finish_run
    # Orvisto ended with 0 (the launcher says 0 only then); with no Download Manager there is
    # no monitor to start.
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    check "no monitor started" test ! -e "$ZANDREL_STANDIN_LOG"
    check "no record written" test ! -e "$(record_file)"
    same_text "installed files" "" "$(find "$ZANDREL_PROGRAM_FILES" -mindepth 1)"
    same_text "setup program requests" 0 "$(grep -c '/slow/' "$SERVER_LOG" || true)"
}

case_damaged_package() {
    start_run
    lay_out_recent_download_manager
    # The last payload byte changes, so the header's checksum no longer fits.
    local package=$SHIP/data.bin size last
    size=$(stat -c %s "$package")
    last=$(tail -c 1 "$package" | od -An -tu1 | tr -d ' ')
    printf "\\$(printf '%03o' $(( (last + 1) % 256 )))" | dd of="$package" bs=1 seek=$((size - 1)) conv=notrunc status=none
    session_launch
    agree_to_terms
    wait_for 60 "Brevanta's checksum failure" \
        grep -q 'Warning: \[Molvane.exe countDataCheckSum\] The Molvane package file checksum error!' "$TMPDIR/__mvlog.txt"
    # Orvisto reports Brevanta's end before it shows the error, which offers Reboot and Cancel.
    wait_for 60 "Orvisto's report of the failure" \
        grep -qF '[InstallProdPage::onBrevantaFinished] Failed to install the plugin' "$SANDBOX/orvisto.log"
    wait_for 60 "the installation error" buttons_are normal normal
    shot installation-error
    # How the desktop knows the window: its class and the suite's icon.
    wizard_window || fail "no wizard window"
    same_text "the wizard's window class" 'WM_CLASS(STRING) = "orvisto", "Orvisto"' "$(xprop -id "$WIZARD" WM_CLASS)"
    check "the wizard carries an icon" grep -q 'Icon' <<<"$(xprop -id "$WIZARD" _NET_WM_ICON 2>/dev/null | head -n 3)"
    # The page names Orvisto's own log file, which is there.
    check "Orvisto's log file" grep -qF '[InstallProdPage::onBrevantaFinished] Failed to install the plugin' \
        "$XDG_CACHE_HOME/Zandrel/Orvisto.log"
    # Return presses Cancel, the page's default, not Reboot: the question comes up.
    press_key Return
    wait_for 60 "the cancel question" question_window
    check "no restart was asked for" test ! -e "$ZANDREL_TEST_REBOOT_FILE"
    click_at "$QUESTION" $YES_X $QUESTION_BUTTONS_Y
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    check "nothing of the plug-in is in place" test ! -e "$da/SamplePlugin"
    check "no backup folder stays" test ! -e "$TMPDIR/zfrtemp"
    expect_no_installation_leftovers
    # Brevanta's exit code 3 is the checksum's.
    check "Orvisto reported Brevanta's code 3" \
        grep -qF '[InstallProdPage::onBrevantaFinished] Failed to install the plugin "Clipvane" "3" "0"' "$SANDBOX/orvisto.log"
    same_text "the recorded command lines" \
        "$(call_record "$da/System/Scourwick.exe" -u
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
}

case_cancel_download() {
    # 64 MiB at 256 KiB/s: still running when Cancel is confirmed.
    start_run /terms.html /slow/big.bin
    session_launch
    agree_to_terms
    wait_for 60 "the download page" buttons_are disabled normal
    wait_for 60 "the download to be under way" transfer_under_way 60000000
    shot download-page
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    # nginx writes the request's line when the transfer ends, with the bytes it sent.
    wait_for 60 "the transfer's end" grep -q '"GET /slow/big.bin ' "$SERVER_LOG"
    local sent
    sent=$(grep '"GET /slow/big.bin ' "$SERVER_LOG" | awk '{ print $NF }')
    check "the transfer ended early ($sent bytes sent)" test "$sent" -lt 67108864
    check "no monitor started" test ! -e "$ZANDREL_STANDIN_LOG"
    same_text "installed files" "" "$(find "$ZANDREL_PROGRAM_FILES" -mindepth 1)"
    expect_clean_temporary_folder
}

# skip_without TOOL...: a case that needs more than every case ends as skipped without it.
skip_without() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/deps.sh)"; exit 77; }
    done
}

# check_a11y DESCRIPTION ROLE NAME: a showing object of the wizard is the ROLE named NAME;
# a failure lists what the tree shows. The tree reaches the reader after the screen does, so
# this waits for it.
check_a11y() {
    wait_a11y 60 "$1" "$2" "$3"
}

# wait_a11y SECONDS DESCRIPTION ROLE NAME: waits for a showing object of the wizard that is
# the ROLE named NAME; a time-out lists what the tree shows.
wait_a11y() {
    local deadline=$((SECONDS + $1))
    until a11y_has "$3" "$4"; do
        [ $SECONDS -lt $deadline ] ||
            fail "waited $1 s for $2: no $3 named \"$4\" among
$(/usr/bin/python3 "$ROOT/tools/e2e/atspi.py" objects 2>&1)"
        sleep 0.2
    done
}

# The whole first installation by keyboard alone: Return on every page that waits for the
# user. A screen reader's view (the accessibility tree over AT-SPI) shows the focus on the
# page's default button each time, and the fields named after their labels.
case_keyboard_installation() {
    skip_without dbus-daemon dbus-send
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed (tools/deps.sh)"; exit 77; }
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (tools/deps.sh)"; exit 77; }
    start_run
    session_accessibility
    session_launch
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    wait_for 60 "the focus on Next" a11y_focus_is "push button" Next
    check_a11y "the language list is named by its label" "combo box" "Change the language for the installation."
    shot intro-page
    press_key Return

    wait_for 60 "the terms document" served_once "$TERMS_PATH"
    wait_for 60 "the licence page" buttons_are normal normal
    wait_for 60 "the focus on I Agree" a11y_focus_is "push button" "I Agree"
    # A read-only text is a "label" to AT-SPI.
    check_a11y "the licence text is named" label "End User License Agreement"
    shot licence-page
    press_key Return

    # The download runs a few seconds at 256 KiB/s: its bar is named while it shows.
    wait_a11y 20 "the download's bar" "progress bar" "Download progress"
    shot download-page
    wait_for 60 "the setup program's download" served_once /slow/ZandrelDMSetup.exe
    wait_for 60 "the install path page" buttons_are normal normal
    wait_for 60 "the focus on Next" a11y_focus_is "push button" Next
    check_a11y "the path field is named by its hint" \
        text "Setup will install the Zandrel Download Manager into the following folder:"
    shot install-path-page
    : > "$ZANDREL_STANDIN_HOLD"
    press_key Return

    wait_for 60 "the Download Manager's extension tool" grep -q '/System/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    wait_a11y 20 "the installation's bar" "progress bar" "Installation progress"
    shot download-manager-installation
    rm -f "$ZANDREL_STANDIN_HOLD"
    wait_for 60 "the product's extension tool" grep -q '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    wait_for 60 "the finish page" buttons_are none normal
    wait_for 60 "the focus on Finish" a11y_focus_is "push button" Finish
    shot finish-page
    press_key Return

    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    expect_plugin_installed
}

# On Wayland (weston) the wizard moves when dragged by its background: the compositor moves
# it, as a window cannot place itself there. Seen on weston's output: the wizard's picture is
# where the drag took it.
case_wayland_drag() {
    skip_without weston convert
    start_run
    session_weston
    session_launch
    weston_park_pointer
    wait_for 60 "the wizard on weston" wizard_on_weston
    local width height x y
    read -r width height x y <<<"$(weston_window_box)"
    shot_weston before-drag
    # Pressed on the intro page's background, right of its title, and moved 120 and 60
    # pixels towards the middle of the output (weston places a new window where it likes),
    # so that the wizard stays whole on the output.
    local dx=120 dy=60
    [ "$x" -le 140 ] || dx=-120
    [ "$y" -le 100 ] || dy=-60
    drag_on_display $((x + 600)) $((y + 40)) $((x + 600 + dx)) $((y + 40 + dy))
    weston_park_pointer
    wait_for 10 "the wizard to move by $dx,$dy from $x,$y" wizard_at $((x + dx)) $((y + dy))
    shot_weston after-drag
}

# The wizard's picture, whole (720 x 500), on weston's output.
wizard_on_weston() {
    local width height x y
    read -r width height x y <<<"$(weston_window_box)" || return 1
    [ "$width $height" = "720 500" ]
}

wizard_at() { # X Y, within 2 pixels
    local width height x y
    read -r width height x y <<<"$(weston_window_box)" || return 1
    [ "$width $height" = "720 500" ] && [ $((x - $1)) -ge -2 ] && [ $((x - $1)) -le 2 ] &&
        [ $((y - $2)) -ge -2 ] && [ $((y - $2)) -le 2 ]
}

# shot_weston NAME: weston's whole output as shots/NN-NAME.png.
shot_weston() {
    SHOT_INDEX=$((SHOT_INDEX + 1))
    import -silent -window root -crop "${WESTON_WIDTH}x${WESTON_HEIGHT}+0+0" +repage \
        "$SHOTS/$(printf '%02d' $SHOT_INDEX)-$1.png" 2>/dev/null || true
}

# The checks of a first installation that went through: the Download Manager's own files and
# configuration, the plug-in, and the command lines of the stand-in programs.
expect_first_installation() {
    local da file
    da=$(da_folder)
    check "the record names the Download Manager's folder" \
        grep -qxF "<DAInstallationPath>$da/</DAInstallationPath>" "$(record_file)"
    for file in DASysConfiguration.xml Scourwick.exe Cordelix.exe Watchvane.exe DownloadManager.dat; do
        check "System/$file installed" test -f "$da/System/$file"
    done
    same_text "the Download Manager's country" US "$(key_value "$da/System/DASysConfiguration.xml" Country)"
    same_text "the Download Manager's language" eng "$(key_value "$da/System/DASysConfiguration.xml" Language)"
    expect_plugin_installed
    same_text "the recorded command lines" \
        "$(call_record "$da/System/Cordelix.exe" install "$SHIP"
           call_record "$da/SamplePlugin/Cordelix.exe" install
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
}

# Clicks through a first installation whose setup program needs no download: pages 0 and 2,
# then 6 once it shows, then the finish page.
drive_installation_without_download() {
    agree_to_terms
    wait_for 60 "the install path page" buttons_are normal normal
    shot install-path-page
    click_button 1
    wait_for 60 "the product's extension tool" grep -q '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
}

# As root, with a temporary folder that every user may write to (mode 1777), into which
# another user (65534) put a package that would leave a marker if it ran, and a Common.cfg
# that would move the install-path record: the real installation goes through, nothing
# planted runs or is read.
case_shared_temporary_folder() {
    [ "$(id -u)" = 0 ] || { echo "SKIP: needs root to act as a second user"; exit 77; }
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
    start_run
    chmod 1777 "$TMPDIR"
    local plant=$SANDBOX/plant marker=$SANDBOX/planted-package-ran
    mkdir -p "$plant/tree"
    printf '#!/bin/sh\ntouch "%s"\n' "$marker" > "$plant/tree/mark.sh"
    chmod 0755 "$plant/tree/mark.sh"
    "$BUILD/bin/zpack" build --source "$plant/tree" --target-folder '$temp' --version-name Planted \
        --version-number 1 --config-file planted.xml --auto-exec mark.sh --quiet --output "$plant/data.bin" ||
        fail "building the planted package failed"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<CommonCfg>\n    <InstallPathRecordFileRelativePath>planted/record.xml</InstallPathRecordFileRelativePath>\n</CommonCfg>\n' \
        > "$plant/Common.cfg"
    chmod -R a+rX "$plant"
    local as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_other[@]}" cp "$plant/data.bin" "$plant/Common.cfg" "$TMPDIR/" || fail "the second user could not plant"
    check "the planted files are the other user's" test "$(stat -c %u "$TMPDIR/data.bin")" = 65534

    session_launch
    drive_first_installation
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    expect_first_installation
    check "nothing of the planted package ran" test ! -e "$marker"
    check "no record where the planted Common.cfg points" test ! -e "$ZANDREL_COMMON_APPDATA/planted"
    same_text "the planted files stay as they were" "$(cat "$plant/data.bin" "$plant/Common.cfg" | md5sum)" \
        "$(cat "$TMPDIR/data.bin" "$TMPDIR/Common.cfg" | md5sum)"
    local left
    left=$(cd "$TMPDIR" && find . -mindepth 1 -maxdepth 1 ! -name '__*' ! -name data.bin ! -name Common.cfg -printf '%f\n')
    same_text "files left in the temporary folder" "" "$left"
}

# A shipped setup program (LocalDASetup) beside Orvisto, where the product's data.bin lies
# too: the Download Manager's own package is what installs, and the shipped file stays with
# its mode for another attempt.
case_shipped_setup() {
    start_run
    cp "$BUILD/serve/ZandrelDMSetup.exe" "$SHIP/ZandrelDMSetup.exe"
    chmod 0750 "$SHIP/ZandrelDMSetup.exe"
    sed -i 's|<LocalDASetup>[^<]*</LocalDASetup>|<LocalDASetup>ZandrelDMSetup.exe</LocalDASetup>|' "$SHIP/Orvisto.cfg"
    check "the shipped settings name the setup" grep -q '<LocalDASetup>ZandrelDMSetup.exe</LocalDASetup>' "$SHIP/Orvisto.cfg"
    session_launch
    drive_installation_without_download
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    expect_first_installation
    check "the shipped setup program stays" cmp -s "$BUILD/serve/ZandrelDMSetup.exe" "$SHIP/ZandrelDMSetup.exe"
    same_text "the shipped setup program's mode" 750 "$(stat -c %a "$SHIP/ZandrelDMSetup.exe")"
    same_text "setup program requests" 0 "$(grep -c 'ZandrelDMSetup' "$SERVER_LOG" || true)"
    expect_clean_temporary_folder
}

# The shortened bounds of the test-only settings: connected within 5 s, and at least a byte a
# second on average over 3 s.
shorten_time_outs() {
    export ZANDREL_TEST_CONNECT_TIMEOUT=5 ZANDREL_TEST_LOW_SPEED_TIME=3
}

# A terms server that takes the request and never answers: page 1 goes to the network error
# page once the bound has passed.
case_silent_terms_server() {
    shorten_time_outs
    start_run /silent
    session_launch
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    click_button 1
    wait_for 60 "the network error page" buttons_are disabled normal
    shot network-error-page
    check "the terms page gave up" grep -qF '[GetTCDataPage::onTCDownloadDone] Download progress has been break!' \
        "$SANDBOX/orvisto.log"
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
}

# A setup server that never answers the connection: page 5 shows its failure text once the
# bound has passed, and Cancel leaves nothing behind.
case_silent_setup_server() {
    shorten_time_outs
    start_run
    sed -i "s|<DASetupUrl>[^<]*</DASetupUrl>|<DASetupUrl>https://127.0.0.1:$SILENT_PORT/ZandrelDMSetup.exe</DASetupUrl>|" \
        "$SHIP/Orvisto.cfg"
    session_launch
    agree_to_terms
    wait_for 60 "the download's failure" grep -qF 'onDLDoneHTTPS nErrorCode  28' "$SANDBOX/orvisto.log"
    # Reboot and Cancel.
    wait_for 60 "the failure text's buttons" buttons_are normal normal
    shot download-failed
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    expect_clean_temporary_folder
}

# A setup server that sends a body without a length that never ends: the download ends at
# once with the failure text, and Orvisto's memory stays small.
case_endless_setup() {
    start_run /terms.html /endless
    session_launch
    agree_to_terms
    wait_for 60 "the download's failure" grep -qF 'onDLDoneHTTPS nErrorCode  23' "$SANDBOX/orvisto.log"
    wait_for 60 "the failure text's buttons" buttons_are normal normal
    shot download-failed
    local orvisto peak
    orvisto=$(pgrep -f "^$SHIP/Orvisto.exe" | head -n 1)
    [ -n "$orvisto" ] || fail "Orvisto is not running"
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$orvisto/status")
    # Kilobytes; the wizard itself needs well below this.
    check "Orvisto's memory stayed small (peak ${peak} kB)" test "$peak" -lt 262144
    cancel_and_confirm
    finish_run
    wait_for 60 "the transfer's end" grep -q '"GET /endless ' "$SERVER_LOG"
    local sent
    sent=$(grep '"GET /endless ' "$SERVER_LOG" | awk '{ print $NF }')
    check "the transfer ended at once ($sent bytes sent)" test "$sent" -lt 67108864
    expect_clean_temporary_folder
}

# TMPDIR names a folder that does not exist: the platform's fallback is used and nothing is
# put at the root of the file system.
case_temporary_folder_missing() {
    local root_before
    root_before=$(ls -A /)
    start_run
    export TMPDIR=$SANDBOX/missing
    touch "$SANDBOX/start.stamp"
    session_launch
    agree_to_terms
    wait_for 60 "the download page" download_page_up_or_passed
    wait_for 60 "the setup program's download" served_once /slow/ZandrelDMSetup.exe
    wait_for 60 "the install path page" buttons_are normal normal
    same_text "entries at the root of the file system" "$root_before" "$(ls -A /)"
    check "the setup program lies in a private folder of the fallback" \
        test -n "$(find /tmp -maxdepth 2 -path '/tmp/qt_temp.*/ZandrelDMSetup.exe' -user 0 -newer "$SANDBOX/start.stamp")"
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    same_text "entries at the root of the file system" "$root_before" "$(ls -A /)"
    same_text "the setup program's folder is gone" "" \
        "$(find /tmp -maxdepth 2 -path '/tmp/qt_temp.*/ZandrelDMSetup.exe' -newer "$SANDBOX/start.stamp")"
}

# The runs have no window manager: tests/bin/e2e/wmclose sends the wizard's window the
# WM_DELETE_WINDOW message that a window manager sends for its close button or Alt+F4.
E2E_FIXTURES=$BUILD/tests/bin/e2e
need_close_request() {
    [ -x "$E2E_FIXTURES/wmclose" ] || { echo "SKIP: wmclose was not built (libx11-dev, tools/deps.sh)"; exit 77; }
}
close_request() {
    wizard_window || fail "no wizard window to close"
    "$E2E_FIXTURES/wmclose" "$WIZARD" || fail "the close request could not be sent"
}
no_question() { ! question_window; }
ignored_closes() { grep -c '\[InstallWizard::closeEvent\] Ignored a close request' "$SANDBOX/orvisto.log" || true; }

# close_is_ignored COUNT WHERE: a close request that Orvisto refuses (its COUNT-th so far):
# once it has said so, the wizard is still there, asks nothing, and its buttons stay disabled.
close_is_ignored() {
    close_request
    wait_for 60 "Orvisto to refuse the close request on $2" test "$(ignored_closes)" -ge "$1"
    check "no cancel question on $2" no_question
    check "the wizard stays on $2" wizard_window
    check "the buttons stay disabled on $2" buttons_are disabled disabled
}

# close_asks WHERE: a close request on a page that can be cancelled asks the cancel question.
close_asks() {
    close_request
    wait_for 60 "the cancel question after a close request on $1" question_window
}

# The run's Brevanta.exe (held at its gate or at work).
brevanta_runs() { pgrep -f "^$SHIP/Brevanta.exe" >/dev/null; }

case_close_asks_on_intro_and_download() {
    need_close_request
    # 64 MiB at 256 KiB/s: still running when the close request comes.
    start_run /terms.html /slow/big.bin
    session_launch
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    close_asks "the intro page"
    shot close-question-intro
    click_at "$QUESTION" $NO_X $QUESTION_BUTTONS_Y
    wait_for 60 "the question to go after No" no_question
    check "the wizard stays after No" wizard_window
    agree_to_terms
    wait_for 60 "the download page" buttons_are disabled normal
    wait_for 60 "the download to be under way" transfer_under_way 60000000
    close_asks "the download page"
    shot close-question-download
    click_at "$QUESTION" $YES_X $QUESTION_BUTTONS_Y
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    wait_for 60 "the transfer's end" grep -q '"GET /slow/big.bin ' "$SERVER_LOG"
    local sent
    sent=$(grep '"GET /slow/big.bin ' "$SERVER_LOG" | awk '{ print $NF }')
    check "the transfer ended early ($sent bytes sent)" test "$sent" -lt 67108864
    same_text "terms downloads" 1 "$(served /terms.html)"
    check "no monitor started" test ! -e "$ZANDREL_STANDIN_LOG"
    same_text "installed files" "" "$(find "$ZANDREL_PROGRAM_FILES" -mindepth 1)"
    expect_clean_temporary_folder
}

# Orvisto asked to end by SIGTERM while Brevanta runs: it ends Brevanta first and ends with
# a code that keeps the launcher from starting the monitor.
case_signal_during_installation() {
    start_run
    lay_out_recent_download_manager
    local gates=$SANDBOX/gates
    mkdir -p "$gates"
    : >"$gates/Brevanta.exe"
    ZANDREL_E2E_GATES=$gates LD_PRELOAD=$E2E_FIXTURES/libstartgate.so session_launch
    agree_to_terms
    wait_for 60 "Brevanta to run" brevanta_runs
    local orvisto
    orvisto=$(pgrep -f "^$SHIP/Orvisto.exe") || fail "no Orvisto of the run"
    kill -TERM "$orvisto"
    finish_run
    same_text "the launcher's exit code" 1 "$LAUNCHER_CODE"
    check "Orvisto said why it ended" grep -q 'Asked to end by the signal 15$' "$SANDBOX/orvisto.log"
    check "Brevanta is gone" test -z "$(pgrep -f "^$SHIP/Brevanta.exe")"
    check "nothing of the plug-in is in place" test ! -e "$(da_folder)/SamplePlugin"
    same_text "the recorded command lines (no monitor)" \
        "$(call_record "$(da_folder)/System/Scourwick.exe" -u)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
}

case_close_during_installation() {
    need_close_request
    start_run
    # Brevanta.exe waits at its start while its gate exists, so that page 8 runs it for as
    # long as the test needs.
    local gates=$SANDBOX/gates
    mkdir -p "$gates"
    : >"$gates/Brevanta.exe"
    ZANDREL_E2E_GATES=$gates LD_PRELOAD=$E2E_FIXTURES/libstartgate.so session_launch
    agree_to_terms
    wait_for 60 "the download page" download_page_up_or_passed
    wait_for 60 "the setup program's download" served_once /slow/ZandrelDMSetup.exe
    wait_for 60 "the install path page" buttons_are normal normal
    # Page 7: the Download Manager's extension tool waits while the hold file exists.
    : >"$ZANDREL_STANDIN_HOLD"
    click_button 1
    wait_for 60 "the Download Manager's extension tool" grep -q '/System/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    check "the setup program is still in the temporary folder" test -n "$(find "$TMPDIR" -path '*/qt_temp.*/*' -type f)"
    close_is_ignored 1 "the Download Manager's installation page"
    shot close-refused-download-manager-installation
    rm -f "$ZANDREL_STANDIN_HOLD"
    # Page 8: Brevanta runs, held at its gate.
    wait_for 60 "Brevanta to run" brevanta_runs
    close_is_ignored 2 "the product installation page"
    shot close-refused-product-installation
    check "Brevanta still runs after the close request" brevanta_runs
    rm -f "$gates/Brevanta.exe"
    wait_for 60 "the product's extension tool" grep -q '/SamplePlugin/Cordelix.exe$' "$ZANDREL_STANDIN_LOG"
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    expect_plugin_installed
    check "Brevanta extracted the plug-in" grep -q '\[Molvane.exe\] Leave extractFiles()' "$TMPDIR/__mvlog.txt"
    same_text "the recorded command lines" \
        "$(call_record "$da/System/Cordelix.exe" install "$SHIP"
           call_record "$da/SamplePlugin/Cordelix.exe" install
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
    # The setup program went once its page was done: nothing of the run stays behind.
    expect_clean_temporary_folder
}

# A network that cuts the setup program's download twice: the worker asks for the rest each
# time, and the first installation completes with a setup program of the pinned digest.
case_resumed_setup_download() {
    start_run
    local setup=$BUILD/serve/ZandrelDMSetup.exe size digest port
    size=$(stat -c %s "$setup")
    digest=$(sha256sum "$setup" | cut -d' ' -f1)
    "$BUILD/tests/bin/cutproxy" "$HTTPS_PORT" "$SANDBOX/cutproxy.port" $((size * 3 / 10)) $((size * 4 / 10)) \
        >"$SANDBOX/cutproxy.log" 2>&1 &
    keep_pid $!
    wait_for 60 "the cutting relay" test -s "$SANDBOX/cutproxy.port"
    port=$(cat "$SANDBOX/cutproxy.port")
    sed -i "s|<DASetupUrl>[^<]*</DASetupUrl>|<DASetupUrl>https://127.0.0.1:$port/slow/ZandrelDMSetup.exe</DASetupUrl><DASetupSha256>$digest</DASetupSha256>|" \
        "$SHIP/Orvisto.cfg"
    session_launch
    drive_first_installation
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    expect_plugin_installed
    same_text "connections cut" 2 "$(grep -c '^cut ' "$SANDBOX/cutproxy.log")"
    same_text "tries logged" 2 "$(grep -c 'The transfer broke off with code' "$SANDBOX/orvisto.log")"
    same_text "requests for the rest" 2 \
        "$(grep -c '"GET /slow/ZandrelDMSetup.exe HTTP/1.1" 206 [0-9]* "bytes=[0-9]*-"$' "$SANDBOX/server/range.log")"
    check "no digest mismatch" test "$(grep -c 'checkPinnedDigest' "$SANDBOX/orvisto.log")" = 0
    expect_clean_temporary_folder
}

CASE=${1:?usage: e2e.sh CASE}
declare -F "case_${CASE//-/_}" >/dev/null || fail "no case $CASE"
"case_${CASE//-/_}"
echo "PASS: $CASE"
