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
}

start_run() { # [TERMS_PATH [SETUP_PATH]]
    session_begin "$BUILD/e2e/$CASE"
    session_start_server
    session_stage "$@"
    session_display
}

# Cancel, then Yes in the question box.
cancel_and_confirm() {
    click_button 2
    wait_for 20 "the cancel question" question_window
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
    wait_for 30 "the finish page" buttons_are none normal
    shot finish-page
    click_button 2
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    expect_plugin_installed
    check "the Download Manager's configuration is untouched" \
        cmp -s "$SANDBOX/da-config-before.xml" "$da/System/DASysConfiguration.xml"
    check "the record names the folder again, with a final /" grep -qxF "<DAInstallationPath>$da/</DAInstallationPath>" "$(record_file)"
    same_text "the recorded command lines" \
        "$(call_record "$da/System/Scourwick.exe" -u
           call_record "$da/SamplePlugin/Cordelix.exe" install
           call_record "$da/System/Watchvane.exe" lauch)" \
        "$(cat "$ZANDREL_STANDIN_LOG")"
    same_text "setup program requests" 0 "$(grep -c 'ZandrelDMSetup' "$SERVER_LOG" || true)"
    expect_clean_temporary_folder
}

case_terms_missing() {
    start_run /missing404
    session_launch
    wait_for 30 "the wizard's window" wizard_window
    wait_for 20 "the intro page's buttons" buttons_are normal normal
    click_button 1
    wait_for 30 "the terms request" grep -q '"GET /missing404 HTTP/[0-9.]*" 404 ' "$SERVER_LOG"
    # The network error page: Next disabled, Cancel enabled.
    wait_for 20 "the network error page" buttons_are disabled normal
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
    wait_for 30 "Orvisto's report of the failure" \
        grep -qF '[InstallProdPage::onBrevantaFinished] Failed to install the plugin' "$SANDBOX/orvisto.log"
    wait_for 30 "the installation error" buttons_are normal normal
    shot installation-error
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"

    local da
    da=$(da_folder)
    check "nothing of the plug-in is in place" test ! -e "$da/SamplePlugin"
    check "no backup folder stays" test ! -e "$TMPDIR/zfrtemp"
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
    wait_for 20 "the download page" buttons_are disabled normal
    wait_for 30 "the download to be under way" transfer_under_way 60000000
    shot download-page
    cancel_and_confirm
    finish_run
    same_text "the launcher's exit code" 0 "$LAUNCHER_CODE"
    # nginx writes the request's line when the transfer ends, with the bytes it sent.
    wait_for 20 "the transfer's end" grep -q '"GET /slow/big.bin ' "$SERVER_LOG"
    local sent
    sent=$(grep '"GET /slow/big.bin ' "$SERVER_LOG" | awk '{ print $NF }')
    check "the transfer ended early ($sent bytes sent)" test "$sent" -lt 67108864
    check "no monitor started" test ! -e "$ZANDREL_STANDIN_LOG"
    same_text "installed files" "" "$(find "$ZANDREL_PROGRAM_FILES" -mindepth 1)"
    expect_clean_temporary_folder
}

CASE=${1:?usage: e2e.sh CASE}
declare -F "case_${CASE//-/_}" >/dev/null || fail "no case $CASE"
"case_${CASE//-/_}"
echo "PASS: $CASE"
