#!/usr/bin/env bash
# One end-to-end run of the shipped folder under Xvfb with real clicks, checked on the files,
# the install-path record, both configurations, the logs, the server's access log and the
# command lines the stand-in Download Manager programs recorded.
#
#   e2e.sh CASE    (CASE: one of the functions named case_* below, "_" written "-"; CMake
#                   makes a test of every such function)
#
# Needs ROOT and BUILD (set by ctest). Exits 77 (skipped) when Xvfb, xdotool or nginx is missing.
set -euo pipefail

for tool in Xvfb xdotool nginx import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/deps.sh)"; exit 77; }
done

# The runs as an ordinary user need a mount table of their own, where /opt, /var/lib and /run
# are private (the rights helper installs into the system's own folders) and the test's own
# system bus and polkitd run: the script starts itself again inside one.
case ${1:-} in
ordinary-user-*)
    if [ "${ZANDREL_E2E_PRIVATE_MOUNTS:-}" != 1 ]; then
        [ "$(id -u)" = 0 ] || { echo "SKIP: runs as root, to act as user 65534 and mount private folders"; exit 77; }
        for tool in unshare setpriv xauth mcookie dbus-daemon dbus-send /usr/bin/pkexec /usr/lib/polkit-1/polkitd; do
            command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/deps.sh)"; exit 77; }
        done
        export ZANDREL_E2E_PRIVATE_MOUNTS=1
        exec unshare --mount --propagation private bash "$0" "$@"
    fi
    ;;
esac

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
    # Recorded in the install path page's own form, so written again with its final "/".
    check "the record names the Download Manager's folder with its final separator" \
        grep -qxF "<DAInstallationPath>$da/</DAInstallationPath>" "$(record_file)"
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

# --- An ordinary user installs: the wizard runs as user 65534, its rights helper as root ---

USER_ID=65534
# What the user's environment holds that must never reach a command line (which every user
# can read in /proc, and which pkexec writes to the system log) nor root.
PROXY_PASSWORD=S3cretPw-e2e
USER_TOKEN=token-of-the-user-7f3a

# private_system RULE: tmpfs over /opt, /var/lib, /run and polkit's rules in this mount table,
# a system bus and polkitd of the run's own, and a rule for user 65534 running the shipped
# rights helper: RULE "yes" allows it without a password, "auth" asks for an administrator's
# password (and no agent runs to ask it).
private_system() {
    local folder
    for folder in /opt /var/lib /run /etc/polkit-1/rules.d; do
        mount -t tmpfs -o mode=0755 zandrel-e2e "$folder" || fail "mounting a tmpfs on $folder"
    done
    mkdir -p /run/dbus /var/lib/xkb
    [ "${2:-}" = syslog ] && private_system_log
    local result=YES
    [ "$1" = auth ] && result=AUTH_ADMIN
    cat >/etc/polkit-1/rules.d/10-zandrel-e2e.rules <<RULE
polkit.addRule(function(action, subject) {
    if (action.id == "org.freedesktop.policykit.exec" && subject.user == "nobody"
        && action.lookup("command_line") == "$SHIP/OrvistoHelper.exe")
        return polkit.Result.$result;
    if (subject.user == "nobody")
        return polkit.Result.NO;
});
RULE
    chmod 0644 /etc/polkit-1/rules.d/10-zandrel-e2e.rules
    cat >"$SANDBOX/system-bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$SANDBOX/system-bus.conf" --nofork --nopidfile >"$SANDBOX/system-bus.log" 2>&1 &
    keep_pid $!
    wait_for 60 "the system bus" test -S /run/dbus/system_bus_socket
    /usr/lib/polkit-1/polkitd --no-debug >"$SANDBOX/polkitd.log" 2>&1 &
    keep_pid $!
    wait_for 60 "polkitd on the system bus" polkit_answers
}

# private_system_log: a /dev of this mount table's own (the machine's devices bound into a
# tmpfs) with a system log socket at /dev/log whose messages go to $SANDBOX/syslog: what pkexec
# writes to the system log can be read.
private_system_log() {
    mkdir -p "$SANDBOX/machine-dev"
    mount --bind /dev "$SANDBOX/machine-dev" || fail "binding /dev"
    mount -t tmpfs -o mode=0755 zandrel-e2e /dev || fail "mounting a tmpfs on /dev"
    local node
    for node in null zero full random urandom tty ptmx; do
        [ -e "$SANDBOX/machine-dev/$node" ] || continue
        : >"/dev/$node"
        mount --bind "$SANDBOX/machine-dev/$node" "/dev/$node" || fail "binding /dev/$node"
    done
    for node in pts shm mqueue; do
        [ -d "$SANDBOX/machine-dev/$node" ] || continue
        mkdir "/dev/$node"
        mount --bind "$SANDBOX/machine-dev/$node" "/dev/$node" || fail "binding /dev/$node"
    done
    ln -s /proc/self/fd /dev/fd
    ln -s /proc/self/fd/0 /dev/stdin
    ln -s /proc/self/fd/1 /dev/stdout
    ln -s /proc/self/fd/2 /dev/stderr
    /usr/bin/python3 "$ROOT/tests/e2e/fixtures/syslogcatcher.py" /dev/log "$SANDBOX/syslog" &
    keep_pid $!
    wait_for 20 "the system log socket" test -S /dev/log
}

polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q 'boolean true'
}

# user_session: the user's own folders and a display that takes only clients with its cookie,
# which lies in the user's ~/.Xauthority while XAUTHORITY is unset (as after startx or ssh -X).
user_session() {
    USER_HOME=$SANDBOX/user-home
    USER_TMP=$SANDBOX/user-tmp
    USER_RUNTIME=$SANDBOX/user-runtime
    mkdir -p "$USER_HOME" "$USER_TMP" "$USER_RUNTIME"
    chown "$USER_ID:$USER_ID" "$USER_HOME" "$USER_TMP" "$USER_RUNTIME"
    chmod 0700 "$USER_HOME" "$USER_RUNTIME"
    chmod 0755 "$SANDBOX"
    local cookie
    cookie=$(mcookie)
    export XAUTHORITY=$SANDBOX/root.xauth
    xauth -q -f "$SANDBOX/server.xauth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    # Xvfb takes only clients that show a cookie of the server's file.
    session_xvfb -auth "$SANDBOX/server.xauth"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    xauth -q -f "$USER_HOME/.Xauthority" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    chown "$USER_ID:$USER_ID" "$USER_HOME/.Xauthority"
    # The user's environment, read by a shell from this file so that no value stands on a
    # command line on its way; the umask 000 is the user's too.
    cat >"$SANDBOX/user.env" <<ENV
PATH=/usr/bin:/bin
HOME=$USER_HOME
DISPLAY=$DISPLAY
TMPDIR=$USER_TMP
XDG_RUNTIME_DIR=$USER_RUNTIME
LANG=C.UTF-8
https_proxy=http://alice:$PROXY_PASSWORD@127.0.0.1:9/
no_proxy=127.0.0.1
USER_TOKEN=$USER_TOKEN
ENV
    printf '%s\n' "$PROXY_PASSWORD" "$USER_TOKEN" "$USER_HOME" "$USER_TMP" >"$SANDBOX/secrets"
}

# launch_as_user: the shipped launcher started by user 65534 with the user's environment alone.
launch_as_user() {
    env -i /bin/bash -c 'set -a; . "$1"; set +a; umask 000; exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "$2"' \
        launch "$SANDBOX/user.env" "$SHIP/OrvistoWrapper.exe" >"$SANDBOX/orvisto.log" 2>&1 &
    LAUNCHER_PID=$!
    keep_pid "$LAUNCHER_PID"
}

start_watching() {
    rm -f "$SANDBOX/stop-watching"
    : >"$SANDBOX/violations"
    : >"$SANDBOX/root-processes"
    /usr/bin/python3 "$ROOT/tests/e2e/fixtures/watchprocesses.py" "$SANDBOX" "$SHIP" &
    WATCHER_PID=$!
    keep_pid "$WATCHER_PID"
}

stop_watching() {
    : >"$SANDBOX/stop-watching"
    wait "$WATCHER_PID" 2>/dev/null || true
}

no_program_of_the_user_run() {
    ! pgrep -f "^[^ ]*($SHIP/|/opt/|/tmp/zandrel-rights-)" >/dev/null
}

start_run_as_user() { # RULE [syslog]
    session_begin "$BUILD/e2e/$CASE"
    # Nothing of the run's own settings reaches the user: the system's folders count.
    unset ZANDREL_COMMON_APPDATA ZANDREL_PROGRAM_FILES ZANDREL_STANDIN_LOG ZANDREL_STANDIN_HOLD
    session_start_server
    session_stage
    private_system "$1" "${2:-}"
    user_session
}

# A whole first installation by an ordinary user: the prompt is answered by polkit's rule,
# the wizard shows on a display that needs the user's cookie, and only the rights helper and
# what it starts run as root.
case_ordinary_user_installation() {
    start_run_as_user yes syslog
    start_watching
    launch_as_user
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    shot intro-page
    click_button 1
    wait_for 60 "the terms document" served_once "$TERMS_PATH"
    wait_for 60 "the licence page" licence_page_shown
    click_button 1
    wait_for 60 "the setup program's download" served_once /slow/ZandrelDMSetup.exe
    wait_for 60 "the install path page" buttons_are normal normal
    shot install-path-page
    click_button 1
    wait_for 60 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
    session_wait_launcher 30
    wait_for 10 "the run's programs to end" no_program_of_the_user_run
    stop_watching
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da=/opt/Zandrel/DownloadManager record=/var/lib/Zandrel/DA/InstallPath/DAInstallationPath.xml
    check "the record names the Download Manager's folder" grep -qxF "<DAInstallationPath>$da/</DAInstallationPath>" "$record"
    local file
    for file in System/DASysConfiguration.xml System/Scourwick.exe System/Cordelix.exe SamplePlugin/readme.txt \
        SamplePlugin/SamplePluginConfig.xml; do
        check "$file installed" test -f "$da/$file"
    done
    # Root's files and folders, which no one else may change, whatever the user's umask.
    same_text "files not root's, or writable by others" "" \
        "$(find /opt/Zandrel /var/lib/Zandrel \( ! -user root -o -perm /022 \) -printf '%M %u %p\n')"
    same_text "folders not 0755" "" "$(find /opt/Zandrel /var/lib/Zandrel -type d ! -perm 0755 -printf '%m %p\n')"
    same_text "files neither 0755 nor 0644" "" \
        "$(find /opt/Zandrel /var/lib/Zandrel -type f ! -perm 0755 ! -perm 0644 -printf '%m %p\n')"
    same_text "the record's mode" "644 root" "$(stat -c '%a %U' "$record")"
    same_text "the Download Manager's country" US "$(key_value "$da/System/DASysConfiguration.xml" Country)"
    same_text "the plug-in's language" eng "$(element_value "$da/SamplePlugin/SamplePluginConfig.xml" Language)"
    # The stand-ins, run by the helper with nothing of the user's environment, record beside them.
    same_text "the Download Manager's extension tool" "$(call_record "$da/System/Cordelix.exe" install "$SHIP")" \
        "$(cat "$da/System/calls.log")"
    same_text "the plug-in's extension tool" "$(call_record "$da/SamplePlugin/Cordelix.exe" install)" \
        "$(cat "$da/SamplePlugin/calls.log")"
    # The helper's lines and those of the programs it ran reach the wizard's log.
    check "the helper worked for the user" grep -qF "[OrvistoHelper] Ready for the user $USER_ID" "$SANDBOX/orvisto.log"
    check "Brevanta's log reached the wizard's" grep -qF '[Molvane.exe] Leave extractFiles()' "$SANDBOX/orvisto.log"
    same_text "files left in the user's temporary folder" "" \
        "$(cd "$USER_TMP" && find . -mindepth 1 -maxdepth 1 ! -name '__*' -printf '%f\n')"
    check "the helper was seen at work, as root" grep -q 'OrvistoHelper.exe umask=0022$' "$SANDBOX/root-processes"
    same_text "what no process may show" "" "$(cat "$SANDBOX/violations")"
    # pkexec told the system log what it ran: the helper's path, and nothing of the user's.
    check "pkexec's entry in the system log" grep -qF "COMMAND=$SHIP/OrvistoHelper.exe" "$SANDBOX/syslog"
    same_text "secrets in the system log" "" "$(grep -Ff "$SANDBOX/secrets" "$SANDBOX/syslog" || true)"
    same_text "helpers left" "" "$(pgrep -f "$SHIP/OrvistoHelper.exe" || true)"
}

# Without an agent to ask for the administrator's password, the user sees the no-rights box
# in a window, and the launcher ends with 1.
case_ordinary_user_no_agent() {
    start_run_as_user auth
    launch_as_user
    wait_for 60 "the no-rights box" question_window
    shot no-rights-box
    check "the refusal is logged" grep -qF '[InstallRights::confirmOrExplain] No rights to write the folder' "$SANDBOX/orvisto.log"
    check "pkexec's reason is logged" grep -qF 'pkexec ended with 127' "$SANDBOX/orvisto.log"
    # The box's OK stands alone, in the middle of its row.
    click_at "$QUESTION" $((QUESTION_WIDTH / 2 - 13)) $QUESTION_BUTTONS_Y
    session_wait_launcher 30
    same_text "the launcher's exit code" 1 "$LAUNCHER_CODE"
    check "nothing was recorded" test ! -e /var/lib/Zandrel
    check "nothing was installed" test ! -e /opt/Zandrel
}

# as_user PROGRAM ARGUMENTS...: runs a program as user 65534 with the user's environment alone.
as_user() {
    env -i /bin/bash -c 'set -a; . "$1"; set +a; shift; exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "$@"' \
        as_user "$SANDBOX/user.env" "$@"
}

# user_accessibility: the user's own session bus with the accessibility bus on it, both run by
# the user, and the toolkit told to publish its tree there, as for a screen reader.
user_accessibility() {
    printf '%s\n' "DBUS_SESSION_BUS_ADDRESS=unix:path=$USER_RUNTIME/bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        >>"$SANDBOX/user.env"
    as_user /usr/bin/dbus-daemon --session --nofork --nopidfile --address="unix:path=$USER_RUNTIME/bus" \
        >"$SANDBOX/dbus.log" 2>&1 &
    keep_pid $!
    wait_for 60 "the user's session bus" test -S "$USER_RUNTIME/bus"
    as_user /usr/libexec/at-spi-bus-launcher --launch-immediately >"$SANDBOX/atspi.log" 2>&1 &
    keep_pid $!
    wait_for 60 "the user's accessibility bus" user_a11y_bus_answers
}

user_a11y_bus_answers() {
    as_user /usr/bin/dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}

user_a11y_has() { # ROLE NAME
    as_user /usr/bin/python3 "$ROOT/tools/e2e/atspi.py" objects 2>/dev/null | grep -qxF "$1	$2"
}

# The wizard the user started through the launcher is in the accessibility tree of the user's
# own session, where a screen reader finds it; the rights helper changes nothing there.
case_ordinary_user_accessibility() {
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed (tools/deps.sh)"; exit 77; }
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (tools/deps.sh)"; exit 77; }
    start_run_as_user yes
    user_accessibility
    launch_as_user
    wait_for 60 "the wizard's window" wizard_window
    wait_for 60 "the intro page's buttons" buttons_are normal normal
    wait_for 60 "Next in the user's accessibility tree" user_a11y_has "push button" Next
    check "the language list in the user's accessibility tree" \
        user_a11y_has "combo box" "Change the language for the installation."
    check "the helper runs for the user" grep -qF "[OrvistoHelper] Ready for the user $USER_ID" "$SANDBOX/orvisto.log"
    shot intro-page
    cancel_and_confirm
    session_wait_launcher 30
    same_text "helpers left" "" "$(pgrep -f "$SHIP/OrvistoHelper.exe" || true)"
}

CASE=${1:?usage: e2e.sh CASE}
declare -F "case_${CASE//-/_}" >/dev/null || fail "no case $CASE"
"case_${CASE//-/_}"
echo "PASS: $CASE"
