#!/usr/bin/env bash
# check-stdcall.sh DLL [NAME...]: a 32-bit DLL's exported functions clean their own arguments off
# the stack, as __stdcall callers (32-bit point-of-sale programs, cfetool) expect: the first return
# of each function is `ret $N`, N = 4 × its number of parameters from the table of functions
# (every parameter is an int or a pointer). A cdecl function returns with a plain `ret`, and its
# callers' stacks would drift by N bytes at every call. Without NAMEs, all seventeen are checked.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: check-stdcall.sh DLL [NAME...]" >&2; exit 2; }
dll=$1
shift
objdump=i686-w64-mingw32-objdump

# "Name count" for each row of the table.
table=$(printf '#include "cfedriver_funcoes.h"\n#define CFE_ROW(nome, parametros, ...) nome parametros\nCFE_FUNCOES(CFE_ROW, CFE_ROW)\n' |
  gcc -E -P -x c -I "$here/driver/include" - | tr -s ' \n' ' ' | sed 's/) */)\n/g' |
  sed -n 's/^ *\([A-Za-z]*\) *(\(.*\))$/\1 \2/p' | awk '{n = split(substr($0, length($1) + 2), p, ","); print $1, n}')
[ "$(echo "$table" | wc -l)" = 17 ] || { echo "check-stdcall: the table does not give 17 functions" >&2; exit 1; }
[ $# -gt 0 ] || set -- $(echo "$table" | awk '{print $1}')

dump=$($objdump -p "$dll")
base=$(echo "$dump" | awk '$1 == "ImageBase" {print $2}')
# Export Address Table lines: "[   i] +base[ o] RVA Export RVA"; name lines: "[   i] Name".
rvas=$(echo "$dump" | sed -n '/^Export Address Table/,/^$/p' | sed -n 's/^\s*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA/\1 \2/p')
names=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *\([0-9]*\)\] \(\S*\)$/\1 \2/p')

status=0
for name in "$@"; do
  params=$(echo "$table" | awk -v n="$name" '$1 == n {print $2}')
  [ -n "$params" ] || { echo "check-stdcall: $name is not in the table of functions" >&2; exit 1; }
  index=$(echo "$names" | awk -v n="$name" '$2 == n {print $1}')
  [ -n "$index" ] || { echo "$dll: $name is not exported"; status=1; continue; }
  rva=$(echo "$rvas" | awk -v i="$index" '$1 == i {print $2}')
  start=$(printf '0x%x' $((0x$base + 0x$rva)))
  ret=$($objdump -d --no-show-raw-insn --start-address="$start" --stop-address=$((start + 4096)) "$dll" |
    grep -m1 -E '^\s*[0-9a-f]+:\s+ret[lw]?(\s|$)' | sed -E 's/^\s*[0-9a-f]+:\s+//; s/\s+/ /g; s/ $//' || true)
  want="ret \$0x$(printf '%x' $((4 * params)))"
  if [ "$ret" != "$want" ]; then
    echo "$dll: $name returns with \"${ret:-no ret found}\", not \"$want\" (__stdcall with $params int or pointer parameters)"
    status=1
  fi
done
[ "$status" = 0 ] && echo "$dll: the $# functions clean their own arguments (__stdcall)"
exit "$status"
