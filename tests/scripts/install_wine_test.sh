#!/usr/bin/env bash
# scripts/install-wine.sh on a machine that cannot have 32-bit Wine: dpkg's architectures and its
# package set must be the same afterwards as before, whichever way the attempt fails.
#   1. the kernel cannot run 32-bit programs (a probe that fails): i386 is never added;
#   2. the 32-bit packages install but the loader does not run: what was added (an essential
#      i386 package, as libc6:i386 is, and an arch-all one that came with it) is purged again;
#   3. what was added cannot be purged: the script fails, with the reason.
# The 32-bit packages are small local fakes, so no package index is fetched.
# Run as root, after scripts/install-wine.sh has installed the cross compilers.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
script=$here/scripts/install-wine.sh
[ "$(id -u)" -eq 0 ] || { echo "install_wine_test: run as root" >&2; exit 1; }

work=$(mktemp -d)
refuse=$work/refuse-removal
failures=0

state() { dpkg --print-foreign-architectures | sort; dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' | sort; }

# Whatever happens, the fakes go and i386 goes when it was not there before.
had_i386=$(dpkg --print-foreign-architectures | grep -cx i386 || true)
cleanup() {
  rm -f "$refuse"
  for p in cfe-fake-wine32:i386 cfe-fake-wine-common; do
    dpkg-query -W "$p" >/dev/null 2>&1 && dpkg --purge --force-remove-essential "$p" >/dev/null 2>&1
  done
  [ "$had_i386" != 0 ] || dpkg --remove-architecture i386 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# fake_deb NAME ARCH MULTIARCH [Depends] [prerm]: a package with a file of its own; an i386 one is
# Essential, as libc6:i386 is.
fake_deb() {
  local name=$1 arch=$2 multiarch=$3 depends=${4:-} prerm=${5:-} root=$work/root-$1
  mkdir -p "$root/DEBIAN" "$root/usr/share/$name" "$work/debs"
  echo "$name" >"$root/usr/share/$name/stamp"
  {
    echo "Package: $name"; echo "Version: 1.0"; echo "Architecture: $arch"
    echo "Multi-Arch: $multiarch"
    echo "Maintainer: cfedriver tests <tests@localhost>"; [ "$arch" != i386 ] || { echo "Essential: yes"; echo "Priority: required"; }
    [ -z "$depends" ] || echo "Depends: $depends"
    echo "Description: stand-in for a 32-bit Wine package in a test"
  } >"$root/DEBIAN/control"
  if [ -n "$prerm" ]; then printf '#!/bin/sh\n%s\n' "$prerm" >"$root/DEBIAN/prerm"; chmod 755 "$root/DEBIAN/prerm"; fi
  dpkg-deb --build --root-owner-group "$root" "$work/debs/${name}_1.0_$arch.deb" >/dev/null
}
fake_deb cfe-fake-wine-common all foreign
fake_deb cfe-fake-wine32 i386 same cfe-fake-wine-common "[ ! -e $refuse ] || { echo refused; exit 1; }"

# check NAME WANT_STATUS WANT_LINES ENV...: runs the script with ENV, compares exit status, the
# lines wanted in its output and the machine's state before and after.
check() {
  local name=$1 want_status=$2 want_text=$3 status=0 before after out
  shift 3
  before=$(state)
  out=$(env "$@" bash "$script" 2>&1) || status=$?
  after=$(state)
  local ok=1
  [ "$status" = "$want_status" ] || { echo "  exit status $status, wanted $want_status"; ok=0; }
  local line
  while IFS= read -r line; do
    grep -qF "$line" <<<"$out" || { echo "  no line \"$line\" in:"; sed 's/^/    /' <<<"$out"; ok=0; }
  done <<<"$want_text"
  if [ "$want_status" = 0 ] && [ "$before" != "$after" ]; then
    echo "  dpkg's state changed:"; diff <(echo "$before") <(echo "$after") | sed 's/^/    /' || true; ok=0
  fi
  if [ "$ok" = 1 ]; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

check "a kernel without 32-bit support: nothing is added" 0 \
  "32-bit programs cannot run on this kernel: the 32-bit SAT.DLL is built and its exports and imports checked, its tests are skipped" \
  CFE_PROBE32=false CFE_WINE32_DEBS="$work/debs"
check "a loader that does not run: the added packages are purged" 0 \
  "wine32 installed but false does not run
32-bit Wine is not available" \
  CFE_PROBE32=true CFE_WINE32_DEBS="$work/debs" CFE_WINE32_LOADER=false

touch "$refuse"
check "packages that cannot be purged: the script fails and says why" 1 \
  "dpkg could not purge the i386 packages it added; the machine could not be put back as it was" \
  CFE_PROBE32=true CFE_WINE32_DEBS="$work/debs" CFE_WINE32_LOADER=false

[ "$failures" = 0 ] || { echo "install_wine_test: $failures case(s) failed"; exit 1; }
echo "install_wine_test: all cases passed"
