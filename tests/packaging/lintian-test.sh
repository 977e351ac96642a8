#!/usr/bin/env bash
# Builds the Debian package from the build tree and runs lintian on it: no error and no warning.
# The package's AppStream entry must pass appstreamcli as well. Exit 77 (skipped) without lintian.
# Arguments: the build folder.
set -euo pipefail
build="$1"
command -v lintian >/dev/null || { echo "lintian-test: lintian is not installed (scripts/install-deps); skipped"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "lintian-test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/out/veskora_*.deb)"
# Informational tags and overrides aside, lintian must find nothing.
lintian --fail-on error,warning --display-level ">=warning" --tag-display-limit 0 "$deb" | tee "$work/lintian.log" ||
  fail "lintian found errors or warnings in $(basename "$deb")"
[ -s "$work/lintian.log" ] && fail "lintian reported: $(cat "$work/lintian.log")"

if command -v appstreamcli >/dev/null; then
  dpkg -x "$deb" "$work/root"
  for m in "$work"/root/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$m" || fail "appstreamcli rejects $(basename "$m")"
  done
fi
echo "lintian-test: $(basename "$deb") is clean"
