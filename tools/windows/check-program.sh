#!/usr/bin/env bash
# Checks a Windows program: a PE32+ (x86-64) executable for the GUI subsystem (no console window),
# with an icon among its resources, importing no DLL but the system's (MinGW's runtime and the
# codecs are linked in, so nothing needs to ship beside it).
#   check-program.sh <Program.exe>
set -euo pipefail
program="$1"
fail () { echo "windows program: $*" >&2; exit 1; }

[[ -f "$program" ]] || fail "no program at $program"
headers="$(x86_64-w64-mingw32-objdump -p "$program")"
grep -q '^Magic.*020b' <<<"$headers" || fail "$program is not a PE32+ image"
grep -qi 'DLL$' <<<"$(grep '^Characteristics' -A 12 <<<"$headers")" && fail "$program is a DLL"
grep -qE '^Subsystem\s+0+2\b' <<<"$headers" || fail "$program is not a Windows GUI program: $(grep '^Subsystem' <<<"$headers")"

# The resource directory's first level lists the resource types: an icon group (14) and its icons (3).
types="$(sed -n '/The .rsrc Resource Directory section/,$p' <<<"$headers" \
  | sed -n 's/^[0-9a-f]*   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p')"
grep -qx 'e' <<<"$types" && grep -qx '3' <<<"$types" || fail "$program has no icon among its resources"

imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)"
for dll in $imports; do
  case "$dll" in
    libgcc*|libstdc++*|libwinpthread*|*flac*|*vorbis*|*ogg*|*png*|*jpeg*|zlib*)
      fail "$program needs $dll beside it" ;;
  esac
done
echo "windows program: $program is a PE32+ GUI program with an icon, importing only: $(echo $imports)"
