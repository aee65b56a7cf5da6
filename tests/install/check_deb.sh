#!/bin/bash
# Builds the Debian package with cpack, unpacks it with dpkg -x into a
# temporary root and checks its files and its control data.
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = gizzard ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section: $(dpkg-deb -f "$deb" Section)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq '(^|, )libsdl2-[^ ,]+( \(>= [^)]+\))?(,|$)' <<<"$depends" || fail "Depends names no libsdl2: $depends"
grep -Eq '(^|, )libc6 \(>= [^)]+\)' <<<"$depends" || fail "Depends has no versioned libc6: $depends"
if listing=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"'); [ -n "$listing" ]; then
    fail "files not owned by root: $listing"
fi

# lintian: no error and no warning (informational tags are not failures).
command -v lintian >/dev/null || fail "lintian is not installed (apt-get install lintian)"
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian on $(basename "$deb"):
$lint"

dpkg -x "$deb" "$tmp/root"
bash "$here/check_tree.sh" "$tmp/root/usr"
# The packaged program keeps the hardening of an optimised build (sanitizer,
# fuzz and debug builds are built without it).
cache=$build/CMakeCache.txt
if grep -Eq '^CMAKE_BUILD_TYPE:[A-Z]+=(Release|RelWithDebInfo|MinSizeRel)$' "$cache" &&
    ! grep -Eq '^GIZZARD_(SANITIZE|FUZZ):BOOL=ON$' "$cache"; then
    bin=$(find "$tmp/root/usr" -type f -name gizzard \( -path '*/games/*' -o -path '*bin/*' \) | head -n 1)
    [ -n "$bin" ] || fail "no gizzard program in the package"
    dynamic=$(readelf -d -W "$bin")
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "packaged binary is not linked with -z now"
    grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic" || fail "packaged binary is not PIE"
    readelf -l -W "$bin" | grep -q GNU_RELRO || fail "packaged binary has no RELRO segment"
    imports=$(readelf --dyn-syms -W "$bin" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')
    grep -qx '__stack_chk_fail' <<<"$imports" || fail "packaged binary imports no __stack_chk_fail: no stack protector"
    grep -Eqx '__[a-z0-9_]+_chk' <<<"$imports" || fail "packaged binary imports no *_chk function: not fortified"
    hardened=", hardened"
fi
echo "ok: $(basename "$deb"), Depends: $depends${hardened:-}"
