#!/usr/bin/env bash
# Installs what the Windows builds and their tests under Wine need: the mingw-w64 cross compilers
# (posix thread model), 64-bit Wine, googletest's sources and gcc-multilib (for the 32-bit ioctl
# shim of tests/wine). Then, where this machine can run 32-bit programs at all, it tries 32-bit
# Wine, which needs the i386 architecture.
#
# Run as root. Safe to run again: nothing is fetched when everything is present.
#
# 32-bit Wine, step by step:
#   1. A tiny 32-bit program is built and run. Some kernels have no 32-bit support; there the
#      script says so in one line, exits 0 and never adds the architecture.
#   2. dpkg's foreign architectures and its package set are noted, then i386 is added and
#      wine32:i386 installed. Its index is not always served.
#   3. When the update or the install fails, or the loader does not run, what was added is
#      purged again (i386 packages only), the architecture removed when it was not there before,
#      and the package set compared with the one noted: the script then says
#      "32-bit Wine is not available" and exits 0. When the machine cannot be put back, it says
#      why and exits 1.
#
# How later scripts know that 32-bit Wine is usable: `/usr/lib/wine/wine --version` succeeds.
# Only the wine32 package ships that loader (wine64 ships /usr/lib/wine/wine64).
# tests/wine/wine-run.sh 32 then runs i686 programs in a 32-bit prefix of its own.
#
# For the script's own test (tests/scripts/install_wine_test.sh):
#   CFE_PROBE32        a command that stands for the 32-bit probe program
#   CFE_WINE32_LOADER  the loader that must run (default /usr/lib/wine/wine)
#   CFE_WINE32_DEBS    a folder of local .deb files installed instead of wine32:i386 from the
#                      index (no index update then)
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "install-wine: run as root" >&2; exit 1; }
apt=(apt-get -q -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive
loader=${CFE_WINE32_LOADER:-/usr/lib/wine/wine}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt's and dpkg's chatter goes to a log that is shown only when the step fails.
log=$work/log
quiet() { "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }; }

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine googletest gcc-multilib)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  quiet "${apt[@]}" update
  quiet "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Can this kernel run a 32-bit program? Linked statically, so that only the kernel is asked.
runs_32bit() {
  if [ -n "${CFE_PROBE32:-}" ]; then
    $CFE_PROBE32 >/dev/null 2>&1
    return
  fi
  printf 'int main(void) { return 0; }\n' >"$work/probe.c"
  gcc -m32 -static -o "$work/probe32" "$work/probe.c" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; echo "install-wine: gcc -m32 cannot build a 32-bit program" >&2; exit 1; }
  "$work/probe32" >/dev/null 2>&1
}
if ! runs_32bit; then
  echo "32-bit programs cannot run on this kernel: the 32-bit SAT.DLL is built and its exports and imports checked, its tests are skipped"
  exit 0
fi

if [ -z "${CFE_WINE32_DEBS:-}" ] && installed wine32:i386 && "$loader" --version >/dev/null 2>&1; then exit 0; fi

# What apt and dpkg hold now, to put back exactly on failure.
foreign() { dpkg --print-foreign-architectures | sort; }
package_set() { dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' | sort; }
names() { dpkg-query -W -f='${Package}:${Architecture}\n' | sort; }
foreign_before=$(foreign)
set_before=$(package_set)
names_before=$(names)
updated=0

fail() { echo "install-wine: $1; the machine could not be put back as it was" >&2; exit 1; }

# Puts dpkg and apt back as they were before the i386 attempt. apt-get refuses to purge the
# essential i386 libraries (libc6:i386 and its kind) without --allow-remove-essential, so the
# added i386 packages go in one dpkg run that may remove essential ones, and only those: anything
# else that came along is purged after them, without that licence.
give_up() {
  echo "install-wine: $1" >&2
  local added i386 other
  added=$(comm -13 <(echo "$names_before") <(names))
  i386=$(grep ':i386$' <<<"$added" || true)
  other=$(grep -v ':i386$' <<<"$added" | sed 's/:[^:]*$//' || true)
  if [ -n "$i386" ]; then
    # shellcheck disable=SC2086
    quiet dpkg --purge --force-remove-essential $i386 || fail "dpkg could not purge the i386 packages it added"
  fi
  if [ -n "$other" ]; then
    # shellcheck disable=SC2086
    quiet dpkg --purge $other || fail "dpkg could not purge the packages that came with wine32"
  fi
  if ! grep -qx i386 <<<"$foreign_before"; then
    quiet dpkg --remove-architecture i386 || fail "dpkg could not remove the i386 architecture"
    [ "$(foreign)" = "$foreign_before" ] || fail "the i386 architecture is still listed"
    if [ "$updated" = 1 ]; then
      quiet "${apt[@]}" update || fail "apt-get update failed after removing i386"
    fi
  fi
  if [ "$(package_set)" != "$set_before" ]; then
    diff <(echo "$set_before") <(package_set) >&2 || true
    fail "the package set differs from the one before"
  fi
  echo "32-bit Wine is not available"
  exit 0
}

dpkg --add-architecture i386
if [ -n "${CFE_WINE32_DEBS:-}" ]; then
  quiet "${apt[@]}" install -y --no-install-recommends "$CFE_WINE32_DEBS"/*.deb ||
    give_up "the local packages did not install"
else
  updated=1
  quiet "${apt[@]}" update || give_up "apt-get update failed with the i386 architecture"
  # An update may "succeed" with the i386 index ignored: then wine32 has no candidate.
  policy=$(apt-cache policy wine32:i386)
  grep -q 'Candidate: [0-9]' <<<"$policy" || give_up "no wine32:i386 in the index"
  quiet "${apt[@]}" install -y --no-install-recommends wine32:i386 || give_up "wine32:i386 did not install"
fi
"$loader" --version >/dev/null 2>&1 || give_up "wine32 installed but $loader does not run"
