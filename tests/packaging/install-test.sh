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

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/veskora usr/share/applications/veskora.desktop usr/share/icons/hicolor/scalable/apps/veskora.svg \
         usr/share/icons/hicolor/48x48/apps/veskora.png usr/share/icons/hicolor/256x256/apps/veskora.png \
         usr/share/man/man1/veskora.1.gz usr/share/doc/veskora/upute.md usr/share/doc/veskora/README.md \
         usr/share/veskora/predlozak/stil.css; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# The network module lies where the program looks for it: the library folder beside its bin folder.
module="$(find "$root/usr/lib" -name libveskora_curl.so -path '*/veskora/*' | head -n 1)"
[ -n "$module" ] || fail "the package lacks the network module libveskora_curl.so"
ldd "$module" | grep -q 'libcurl' || fail "the network module does not link libcurl"
ldd "$root/usr/bin/veskora" | grep -q 'libcurl' && fail "the program itself loads libcurl at its start"
grep -q '^Exec=veskora' "$root/usr/share/applications/veskora.desktop" || fail "the desktop entry starts no veskora"
grep -q '^Icon=veskora' "$root/usr/share/applications/veskora.desktop" || fail "the desktop entry names no icon"
zcat "$root/usr/share/man/man1/veskora.1.gz" | grep -q '^\.TH VESKORA 1' || fail "the man page is no man page"

version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/veskora" --version)"
[[ "$version" =~ ^veskora\ [0-9]+\.[0-9]+ ]] || fail "--version from the unpacked package said: $version"
[ "$version" = "veskora $(dpkg-deb -f "$deb" Version)" ] || fail "the package's version and the program's differ: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/veskora" --help | grep -q '^Upotreba: veskora' ||
  fail "--help from the unpacked package"

# The program alone: a configuration without the tests must not look for their libraries.
cmake -S "$src" -B "$work/alone" -DVESKORA_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DQt6Test_DIR="$work/none" >"$work/alone.log" 2>&1 ||
  { cat "$work/alone.log"; fail "configuring the program alone failed"; }
grep -q 'veskora_testsupport\|gtest' "$work/alone/Makefile" "$work/alone/CMakeFiles/Makefile2" && fail "the program alone still builds tests"
echo "install-test: $(basename "$deb") installs and runs: $version"
