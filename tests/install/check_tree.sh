#!/bin/bash
# Checks an installed GIZZARD: check_tree.sh PREFIX, where PREFIX holds games/ and share/.
set -euo pipefail
prefix=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# Exactly these files, nothing missing and nothing else.
sizes="16 24 32 48 64 128 256"
expected=$( (printf '%s\n' games/gizzard share/applications/gizzard.desktop share/doc/gizzard/changelog.gz \
                 share/doc/gizzard/copyright share/man/man6/gizzard.6.gz
             for size in $sizes; do echo "share/icons/hicolor/${size}x${size}/apps/gizzard.png"; done) |
           LC_ALL=C sort)
found=$(cd "$prefix" && find . -type f -o -type l | sed 's#^\./##' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "files under $prefix differ:
$(diff <(echo "$expected") <(echo "$found") || true)"

# The program: an executable that runs, and says why when it has no display.
bin=$prefix/games/gizzard
[ -x "$bin" ] || fail "$bin is not executable"
file -b "$bin" | grep -q '^ELF .*executable' || fail "$bin is not an ELF executable: $(file -b "$bin")"
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 "$bin" 2>&1 >/dev/null) ||
    status=$?
[ "$status" -eq 1 ] || fail "$bin without a display: exit status $status, want 1 ($err)"
grep -q 'cannot open a window' <<<"$err" || fail "$bin without a display says: $err"

# The desktop entry.
desktop=$prefix/share/applications/gizzard.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in 'Type=Application' 'Exec=gizzard' 'Icon=gizzard' 'Terminal=false'; do
    grep -qx "$line" "$desktop" || fail "$desktop lacks $line"
done
grep -Eqx 'Categories=(.*;)?Game;.*' "$desktop" || fail "$desktop is not in the Game category"

# The icons: PNG files of the size their directory names, with an alpha
# channel (colour type 6), their corners transparent.
for size in $sizes; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/gizzard.png
    head=$(od -An -N26 -tx1 "$icon" | tr -d ' \n')
    [ "${head:0:16}" = 89504e470d0a1a0a ] || fail "$icon is not a PNG file"
    [ "${head:24:8}" = 49484452 ] || fail "$icon has no IHDR header first"
    w=$((16#${head:32:8})) h=$((16#${head:40:8}))
    [ "$w" -eq "$size" ] && [ "$h" -eq "$size" ] || fail "$icon is $w x $h, want $size x $size"
    [ "${head:50:2}" = 06 ] || fail "$icon has no alpha channel (colour type ${head:50:2})"
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
    [ "$corner" = 0 ] || fail "$icon: its corner is not transparent (alpha $corner)"
done

# The changelog and the copyright file.
zcat "$prefix/share/doc/gizzard/changelog.gz" | head -n1 | grep -q '^gizzard (1\.0) ' ||
    fail "changelog.gz does not begin with version 1.0"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/share/doc/gizzard/copyright" || fail "copyright is not in the machine-readable format"

# The manual page renders without a warning and covers the leaving and the window.
page=$prefix/share/man/man6/gizzard.6.gz
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>"$warnings") ||
    fail "man -l $page failed: $(cat "$warnings")"
[ ! -s "$warnings" ] || fail "man -l $page warns: $(cat "$warnings")"
for want in 'GIZZARD(6)' 'NAME' 'OPTIONS' 'SCREENS AND KEYS' 'LEAVING THE PROGRAM' 'WINDOW KEYS' \
            'ENVIRONMENT' 'SDL_AUDIODRIVER' 'SDL_VIDEODRIVER' 'EXIT STATUS' 'cheese' 'Alt+Enter' 'F11' 'F10' 'F12' \
            '--fullscreen' '--scale' '--mute' '--help' '--version'; do
    grep -qF -- "$want" <<<"$text" || fail "the manual page lacks \"$want\""
done
echo "ok: $prefix"
