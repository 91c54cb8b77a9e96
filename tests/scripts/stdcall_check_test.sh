#!/usr/bin/env bash
# scripts/check-stdcall.sh tells a cdecl export from a __stdcall one: a one-function DLL
# (ConsultarSAT, one parameter) built both ways; the check must pass on the stdcall build and
# fail, naming the plain ret, on the cdecl one. Needs the i686 mingw-w64 compiler.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/one.c" <<'C'
static char reply[] = "000001|08000|SAT em operação||";
__declspec(noinline) const char *CALLCONV ConsultarSAT(int numeroSessao) {
  reply[0] = (char)('0' + numeroSessao % 10);
  return reply;
}
C
printf 'EXPORTS\nConsultarSAT\n' >"$work/one.def"
build() { i686-w64-mingw32-gcc -O2 -shared -DCALLCONV="$1" -o "$work/$2.dll" "$work/one.c" "$work/one.def" -Wl,--kill-at -Wl,--enable-stdcall-fixup; }
build __stdcall stdcall
build __cdecl cdecl

failures=0
if out=$(bash "$here/scripts/check-stdcall.sh" "$work/stdcall.dll" ConsultarSAT); then
  echo "ok: a __stdcall build passes"
else
  echo "FAILED: a __stdcall build was refused:"; echo "$out"; failures=1
fi
if out=$(bash "$here/scripts/check-stdcall.sh" "$work/cdecl.dll" ConsultarSAT); then
  echo "FAILED: a cdecl build passed:"; echo "$out"; failures=1
elif grep -qF 'ConsultarSAT returns with "ret", not "ret $0x4"' <<<"$out"; then
  echo "ok: a cdecl build is refused: $out"
else
  echo "FAILED: a cdecl build was refused for another reason:"; echo "$out"; failures=1
fi
exit "$failures"
