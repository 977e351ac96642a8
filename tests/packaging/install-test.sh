#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and runs the
# program from there with no display; checks what the package declares and holds. Then checks
# that a configuration without the tests asks for none of the test libraries.
# Arguments: the source folder, the build folder.
set -euo pipefail
src="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install-test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/out/veskora_*.deb)"
[ -f "$deb" ] || fail "no package made"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6core6 libsqlite3-0 libzip4 libsodium23 libpugixml1v5 libcurl4 qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

recommends="$(dpkg-deb -f "$deb" Recommends)"
suggests="$(dpkg-deb -f "$deb" Suggests)"
grep -q libreoffice <<<"$depends$recommends" && fail "LibreOffice must only be suggested: $depends / $recommends"
grep -q libreoffice <<<"$suggests" || fail "Suggests lacks LibreOffice: $suggests"
grep -q 'firefox-esr | chromium | www-browser' <<<"$recommends" || fail "Recommends lacks a browser: $recommends"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/veskora usr/share/applications/veskora.desktop usr/share/icons/hicolor/scalable/apps/veskora.svg \
         usr/share/icons/hicolor/48x48/apps/veskora.png usr/share/icons/hicolor/256x256/apps/veskora.png \
         usr/share/man/man1/veskora.1.gz usr/share/doc/veskora/upute.md usr/share/doc/veskora/README.md \
         usr/share/veskora/predlozak/stil.css usr/share/veskora/veskora.conf usr/share/doc/veskora/copyright \
         usr/share/doc/veskora/changelog.gz; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# The modules lie where the program looks for them (the library folder beside its bin folder) and
# bring their libraries with them, which the program itself does not load at its start.
for pair in curl:libcurl zip:libzip print:libQt6PrintSupport; do
  name="libveskora_${pair%%:*}.so" lib="${pair#*:}"
  module="$(find "$root/usr/lib" -name "$name" -path '*/veskora/*' | head -n 1)"
  [ -n "$module" ] || fail "the package lacks the module $name"
  ldd "$module" | grep "$lib" >/dev/null || fail "the module $name does not link $lib"
  ldd "$root/usr/bin/veskora" | grep "$lib" >/dev/null && fail "the program itself loads $lib at its start"
done
grep -q '^Exec=veskora' "$root/usr/share/applications/veskora.desktop" || fail "the desktop entry starts no veskora"
grep -q '^Icon=veskora' "$root/usr/share/applications/veskora.desktop" || fail "the desktop entry names no icon"
zcat "$root/usr/share/man/man1/veskora.1.gz" | grep '^\.TH VESKORA 1' >/dev/null || fail "the man page is no man page"

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR XDG_CONFIG_HOME="$work/config")
version="$("${nodisplay[@]}" "$root/usr/bin/veskora" --version | head -1)"
[[ "$version" =~ ^veskora\ [0-9]+\.[0-9]+ ]] || fail "--version from the unpacked package said: $version"
[ "$version" = "veskora $(dpkg-deb -f "$deb" Version)" ] || fail "the package's version and the program's differ: $version"
"${nodisplay[@]}" "$root/usr/bin/veskora" --version | grep 'EUPL-1.2' >/dev/null || fail "--version names no licence"
"${nodisplay[@]}" "$root/usr/bin/veskora" --help >"$work/help.txt" || fail "--help from the unpacked package"
grep -q '^Upotreba: veskora' "$work/help.txt" || fail "--help from the unpacked package"

# The man page lists every command and every option that --help lists.
man="$(zcat "$root/usr/share/man/man1/veskora.1.gz" | sed 's/\\f[BIR]//g; s/\\-/-/g')"
for word in $(sed -n '/^Naredbe/,/^$/p' "$work/help.txt" | grep -oE '^  [a-z-]+' | sort -u) \
            $(grep -oE -- '--[a-z-]+' "$work/help.txt" | sort -u); do
  grep -qF -- "$word" <<<"$man" || fail "the man page lacks $word"
done

# A new school made by the installed program carries the ministry's particulars that come with it.
"${nodisplay[@]}" "$root/usr/bin/veskora" init "$work/skola" >/dev/null 2>"$work/init.err" || { cat "$work/init.err"; fail "init"; }
[ -s "$work/init.err" ] && fail "init wrote to stderr: $(cat "$work/init.err")"
"${nodisplay[@]}" "$root/usr/bin/veskora" --workdir "$work/skola" registration cov1 letter >/dev/null 2>&1 || fail "the cover letter"
iconv -f windows-1250 -t utf-8 "$work/skola/popratni_dopis.html" | grep 'Donje Svetice 38' >/dev/null ||
  fail "the cover letter of a new school lacks the ministry's address"

# The program alone: a configuration without the tests must not look for their libraries.
cmake -S "$src" -B "$work/alone" -DVESKORA_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DQt6Test_DIR="$work/none" >"$work/alone.log" 2>&1 ||
  { cat "$work/alone.log"; fail "configuring the program alone failed"; }
grep -q 'veskora_testsupport\|gtest' "$work/alone/Makefile" "$work/alone/CMakeFiles/Makefile2" && fail "the program alone still builds tests"
echo "install-test: $(basename "$deb") installs and runs: $version"
