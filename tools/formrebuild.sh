#!/usr/bin/env bash
# A form edited in Qt Designer must reach the program in one build: the page that includes the
# form's generated header is recompiled in the same build, whatever the generator. Changes a
# label's text in a form, builds Orvisto once and looks for the new text in the program; then
# puts the form back, builds once more and checks the text is gone again.
#
#   tools/formrebuild.sh BUILD_DIR    (a configured build folder of this tree)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: tools/formrebuild.sh BUILD_DIR}
form=loader/forms/intropage.ui
program=$build/bin/Orvisto.exe
marker="form rebuilt $$ $(date +%s)"

saved=$(mktemp)
cp "$form" "$saved"
# Written anew rather than copied with its old time, so that the build sees the change back.
trap 'cat "$saved" >"$form"; rm -f "$saved"' EXIT

has_marker() { grep -qaF "$marker" "$program"; }

cmake --build "$build" --target Orvisto >/dev/null
sed -i "0,/<string>Dummy<\/string>/s//<string>Dummy $marker<\/string>/" "$form"
grep -qF "$marker" "$form" || { echo "FAIL: $form has no label text to change"; exit 1; }
cmake --build "$build" --target Orvisto >/dev/null
has_marker || { echo "FAIL: one build after an edit of $form left the program without the new text"; exit 1; }

cat "$saved" >"$form"
cmake --build "$build" --target Orvisto >/dev/null
! has_marker || { echo "FAIL: one build after $form was put back left the edited text in the program"; exit 1; }
echo "PASS: an edit of $form reaches the program in one build ($build)"
