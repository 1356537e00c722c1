#!/usr/bin/env bash
# Checks a Windows VST3 bundle's layout: Contents/x86_64-win/<Name>.vst3 is a PE32+ (x86-64) DLL
# exporting the VST3 factory, and it imports no DLL but the system's (MinGW's runtime is linked in).
#   check-bundle.sh <Name.vst3 bundle folder>
set -euo pipefail
bundle="$1"
library="$bundle/Contents/x86_64-win/$(basename "$bundle")"
fail () { echo "windows bundle: $*" >&2; exit 1; }

[[ -f "$library" ]] || fail "no library at $library"
headers="$(x86_64-w64-mingw32-objdump -p "$library")"
grep -q '^Magic.*020b' <<<"$headers" || fail "$library is not a PE32+ image"
grep -qi 'DLL$' <<<"$(grep '^Characteristics' -A 12 <<<"$headers")" || fail "$library is not a DLL"
grep -qE '\bGetPluginFactory$' <<<"$headers" || fail "$library does not export GetPluginFactory"

others="$(find "$bundle/Contents/x86_64-win" -mindepth 1 ! -path "$library")"
[[ -z "$others" ]] || fail "files beside the library: $others"

# Windows' own DLLs only: no MinGW runtime (libgcc, libstdc++, libwinpthread) and nothing of ours.
imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)"
for dll in $imports; do
  case "$dll" in
    libgcc*|libstdc++*|libwinpthread*|*flac*|*vorbis*|*ogg*|*png*|*jpeg*|zlib*)
      fail "$library needs $dll beside it" ;;
  esac
done
echo "windows bundle: $library is a PE32+ DLL exporting GetPluginFactory, importing only: $(echo $imports)"
