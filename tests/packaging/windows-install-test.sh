#!/usr/bin/env bash
# Makes the Windows installer, installs it silently (/S) under Wine, starts the installed program
# from its own folder with none of the build's libraries on the search path (--version, then a new
# school and --quit-after-start), and uninstalls it: the installed files go, the school stays.
# Arguments: the source folder, the Windows build folder. Runs in the build's Wine prefix, on the
# display of `make test-windows`.
set -euo pipefail
src="$1"
build="$2"
fail() { echo "windows-install-test: $*" >&2; exit 1; }
export WINEPREFIX="${VESKORA_WINEPREFIX:-$build/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Without address randomization, as BUILD/wine-run starts Wine (the heap could land where Wine maps
# the shared user data).
wine() { setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"; }
drive="$WINEPREFIX/drive_c"
dir="$drive/Program Files/Veskora"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Veskora.lnk"
school="$drive/users/Public/Documents/Veskora-ispitna-skola-$$"
trap 'rm -rf "$school"' EXIT

bash "$src/scripts/make-windows-installer" "$build" >"$build/installer.log" 2>&1 ||
  { cat "$build/installer.log"; fail "making the installer failed"; }
[ -f "$build/veskora-setup.exe" ] || fail "no veskora-setup.exe"
[ ! -e "$dir" ] || rm -rf "$dir"  # what a run killed halfway left

# The program from its installed folder alone: no WINEPATH, no plugin path of the build.
installed() { (unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM && wine "C:\\Program Files\\Veskora\\veskora.exe" "$@"); }

wine "$build/veskora-setup.exe" /S || fail "the silent install ended with $?"
for f in veskora.exe veskora_curl.dll veskora_zip.dll veskora_print.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll libsqlite3-0.dll libsodium-23.dll \
  libstdc++-6.dll libwinpthread-1.dll qt.conf platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
  translations/qtbase_hr.qm predlozak/stil.css predlozak/opcine.tsv veskora.ico uninstall.exe; do
  [ -f "$dir/$f" ] || fail "the installed folder lacks $f"
done
[ -f "$menu" ] || fail "no entry in the Start menu"

version="$(installed --version | head -n 1)"  # the licence follows it
[ "$version" = "veskora $(sed -n 's/^project(veskora VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" ] ||
  fail "--version of the installed program said: $version"
wschool="C:\\users\\Public\\Documents\\$(basename "$school")"
installed init "$wschool" >/dev/null || fail "init of a new school failed"
[ -f "$school/veskora.db" ] || fail "init made no database in $school"
installed --workdir "$wschool" --quit-after-start || fail "--quit-after-start on the new school ended with $?"

# The uninstaller copies itself away and goes on from there: wait for the folder to go.
wine "C:\\Program Files\\Veskora\\uninstall.exe" /S || fail "the silent uninstall ended with $?"
for _ in $(seq 1 120); do
  [ -e "$dir" ] || break
  sleep 0.5
done
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entry"
[ -f "$school/veskora.db" ] || fail "the uninstaller took the school's data"
echo "windows-install-test: veskora-setup.exe installs, runs ($version) and uninstalls, the school stays"
