#!/usr/bin/env bash
# Installs the build into a temporary prefix as "cmake --install" does for a
# user, checks what a Linux desktop finds there (the program answering
# --version, a valid desktop entry that handles "zuvo:" links, the icon, the
# user guide), then runs the "uninstall" target and checks that it took
# every installed file away again.
# Usage: install_check.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$prefix" "$scratch"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix"
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] || fail "no install manifest"
entry="$prefix/share/applications/zuvolive.desktop"
for file in "$prefix/bin/zuvolive" "$entry" "$prefix/share/icons/hicolor/256x256/apps/zuvolive.png" \
            "$prefix/share/zuvolive/userguide.html"; do
  [ -f "$file" ] || fail "$file not installed"
  grep -qxF "$file" "$manifest" || fail "$file not in the manifest"
done
[ -x "$prefix/bin/zuvolive" ] || fail "the program is not executable"

# The installed program introduces itself without a window.
out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb HOME="$scratch" "$prefix/bin/zuvolive" --version)
[ "$out" = "ZUVO LIVE SE $version" ] || fail "--version printed \"$out\""

desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qxF "Exec=$prefix/bin/zuvolive %u" "$entry" || fail "the entry does not start the installed program: $(grep Exec= "$entry")"
grep -qxF "Icon=zuvolive" "$entry" || fail "the entry names no installed icon"
grep -q "^MimeType=.*x-scheme-handler/zuvo;" "$entry" || fail "the entry does not handle zuvo: links"
grep -q "Shift+F1\|<kbd>Shift</kbd>+<kbd>F1</kbd>" "$prefix/share/zuvolive/userguide.html" || fail "the guide does not name Shift+F1"
# The desktop's own lookup of the "zuvo:" handler finds the entry.
handler=$(env -i PATH="$PATH" HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
          XDG_DATA_DIRS="$prefix/share" xdg-mime query default x-scheme-handler/zuvo)
[ "$handler" = "zuvolive.desktop" ] || fail "xdg-mime names \"$handler\" for zuvo: links"

cmake --build "$build" --target uninstall
left=$(find "$prefix" -type f ! -name mimeinfo.cache)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$prefix/share/zuvolive" ] || fail "the guide's folder is left after uninstall"
[ ! -e "$manifest" ] || fail "the manifest is left after uninstall"
handler=$(env -i PATH="$PATH" HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
          XDG_DATA_DIRS="$prefix/share" xdg-mime query default x-scheme-handler/zuvo || true)
[ -z "$handler" ] || fail "xdg-mime still names \"$handler\" after uninstall"
echo "installed, checked and uninstalled under $prefix"
