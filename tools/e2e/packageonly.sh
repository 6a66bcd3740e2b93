#!/usr/bin/env bash
# Brevanta alone: lays out a Download Manager under sandbox/demo-package, puts the sample
# plug-in's package beside Brevanta.exe as data.bin, runs Brevanta and shows what it installed,
# its exit code and its log. Takes the build folder (already built) as its argument.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bin=$1/bin
sandbox=$root/sandbox/demo-package
rm -rf "$sandbox"
mkdir -p "$sandbox"/{tmp,appdata,programs,setup}

# Everything the programs look up stays inside the sandbox.
export TMPDIR=$sandbox/tmp
export ZANDREL_COMMON_APPDATA=$sandbox/appdata
export ZANDREL_PROGRAM_FILES=$sandbox/programs

# An installed Download Manager: its folder, its system configuration and the install-path record.
da=$ZANDREL_PROGRAM_FILES/Zandrel/DownloadManager
mkdir -p "$da/System"
cat > "$da/System/DASysConfiguration.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<DASysConfiguration>
    <AppVersion>
        <key name="DownloadManager">
            <integer>120</integer>
        </key>
    </AppVersion>
    <key name="Country">
        <value>US</value>
    </key>
    <key name="Language">
        <value>eng</value>
    </key>
</DASysConfiguration>
XML
record=$ZANDREL_COMMON_APPDATA/Zandrel/DA/InstallPath/DAInstallationPath.xml
mkdir -p "$(dirname "$record")"
cat > "$record" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<DAInstallationPath>$da</DAInstallationPath>
XML

# Brevanta as it ships: Common.cfg beside it names the install-path record, and the sample
# plug-in lies beside it as data.bin.
setup=$sandbox/setup
cp "$bin/Brevanta.exe" "$setup/Brevanta.exe"
cat > "$setup/Common.cfg" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<CommonCfg>
    <InstallPathRecordFileRelativePath>Zandrel/DA/InstallPath/DAInstallationPath.xml</InstallPathRecordFileRelativePath>
</CommonCfg>
XML
cp "$1/sample/plugin/data.bin" "$setup/data.bin"
"$bin/zpack" list "$setup/data.bin"

echo
echo "== Running $setup/Brevanta.exe"
code=0
"$setup/Brevanta.exe" || code=$?

echo
echo "== Installed tree ($da)"
(cd "$da" && find . -print | LC_ALL=C sort)
echo
echo "== Exit code: $code"
echo
echo "== Log ($TMPDIR/__mvlog.txt)"
echo "(On a first installation every file is new: each \"Failed to store the file\" warning names"
echo " a file that had no earlier version to back up, and is expected.)"
cat "$TMPDIR/__mvlog.txt"
exit "$code"
