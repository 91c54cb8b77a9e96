#!/usr/bin/env bash
# Builds the Windows targets and runs their tests under Wine: installs the cross compilers and Wine
# (with the test of that installer's clean-up), builds the Linux emulator the tests talk to
# (build/bin/satemu) when it is missing, cross-builds build-win64/ and build-win32/ with
# scripts/build-windows.sh, checks the stdcall check itself on a fixture, then runs both test
# suites; the 32-bit one only where the 32-bit Wine loader runs. Where it does not, only the
# 32-bit SAT.DLL is built, and checked statically (exports, imports, stdcall).
# Run as root (it installs packages).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-wine.sh
bash tests/scripts/install_wine_test.sh
[ -x build/bin/satemu ] || { bash scripts/install-deps.sh && bash scripts/build.sh build; }
[ -f scripts/build-windows.sh ] || { echo "windows-test: scripts/build-windows.sh is missing" >&2; exit 1; }
# The gate of the 32-bit tests is that the loader runs, not that its file is there: on a kernel
# without 32-bit support the file may be installed and still not run.
runs32=0
/usr/lib/wine/wine --version >/dev/null 2>&1 && runs32=1
if [ "$runs32" = 1 ]; then bash scripts/build-windows.sh; else CFE_WIN32_DLL_ONLY=1 bash scripts/build-windows.sh; fi
bash tests/scripts/stdcall_check_test.sh

# Both suites run even when the first fails: the two results together tell more.
status=0
ctest --test-dir build-win64 --output-on-failure -j2 || status=1
if [ "$runs32" = 1 ]; then
  ctest --test-dir build-win32 --output-on-failure -j2 || status=1
else
  echo "32-bit Windows tests skipped: the 32-bit Wine loader (/usr/lib/wine/wine) does not run here"
fi
exit "$status"
