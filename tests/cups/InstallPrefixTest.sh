#!/bin/sh
# An installation into a prefix writes everything under it and lists every file it wrote, the
# CUPS filter links included; with DESTDIR, everything lands under DESTDIR, and the system's CUPS
# directories are never written. Usage: InstallPrefixTest.sh BUILD-DIRECTORY
set -eu
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/xpschain-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
system_filter=/usr/lib/cups/filter/xpschain
[ -e "$system_filter" ] && had_system_filter=1 || had_system_filter=0

check_manifest() {  # ROOT: every entry lies under ROOT and exists; every file under ROOT is an entry
    root=$1
    manifest="$build/install_manifest.txt"
    [ -s "$manifest" ] || fail "no install_manifest.txt"
    while IFS= read -r entry; do
        case "$entry" in "$root"/*) ;; *) fail "written outside $root: $entry" ;; esac
        [ -e "$entry" ] || [ -L "$entry" ] || fail "listed but not written: $entry"
    done < "$manifest"
    find "$root" ! -type d | while IFS= read -r written; do
        grep -qxF "$written" "$manifest" || fail "written but not listed: $written"
    done
    for name in xpschain xpschaintopdf; do
        grep -q "/lib/cups/filter/$name\$" "$manifest" || fail "the filter link $name is not listed"
    done
}

prefix="$scratch/prefix"
# Staged first, so that a build configured for the system's directories cannot write there: all it
# writes must land under the stage's prefix.
DESTDIR="$scratch/guard" cmake --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1 || { cat "$scratch/log"; fail "staged install"; }
sed -i "s|^|$scratch/guard|" "$build/install_manifest.txt"
check_manifest "$scratch/guard$prefix"
[ -z "$(find "$scratch/guard" -mindepth 1 -maxdepth 1 ! -name "$(echo "$prefix" | cut -d/ -f2)")" ] || fail "written outside the prefix"
cmake --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1 || { cat "$scratch/log"; fail "install"; }
check_manifest "$prefix"
[ -L "$prefix/lib/cups/filter/xpschaintopdf" ] || fail "no filter link under the prefix"
[ -f "$prefix/share/cups/mime/xpschain.convs" ] || fail "no MIME rules under the prefix"
[ -f "$prefix/share/ppd/xpschain/xpschain-default.ppd" ] || fail "no PPD under the prefix"
[ "$(readlink -f "$prefix/lib/cups/filter/xpschain")" = "$(readlink -f "$prefix/lib/xpschain/xpschain-cups")" ] ||
    fail "the filter link does not lead to the installed filter"

# A staged installation for /usr: everything under DESTDIR.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr > "$scratch/log" 2>&1 || { cat "$scratch/log"; fail "staged install"; }
sed -i "s|^|$scratch/stage|" "$build/install_manifest.txt"
check_manifest "$scratch/stage"
[ -L "$scratch/stage/usr/lib/cups/filter/xpschain" ] || fail "no staged filter link"
if [ "$had_system_filter" = 0 ] && [ -e "$system_filter" ]; then fail "wrote $system_filter"; fi
rm -f "$build/install_manifest.txt"
echo "install stays under its prefix"
