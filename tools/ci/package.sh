#!/usr/bin/env bash
# Builds the two Debian packages into build/packages/:
#   kestorpad_<version>_amd64.deb  the plug-in's VST3 and LV2 bundles
#   zolvadeck_<version>_amd64.deb  the program, its desktop entry, icon and man page
# from a Release tree of their own (build-package/: no tests, no benchmarks, no debug log, no
# run path), then checks them with lintian. Install with: apt install ./build/packages/*.deb
set -euo pipefail
cd "$(dirname "$0")/../.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

tree=build-package
out=build/packages
stage="$tree/stage"
version="$(sed -n 's/^project(TovaruAudio VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
maintainer="Tovaru developers <dev@tovaru.example>"
homepage="https://tovaru.example"
# JUCE opens these at run time (dlopen), so no linker-made dependency names them.
x11_depends="libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1"
jack_recommends="libjack-jackd2-0 | libjack0"

# Debian's hardening comes with every plain Linux tree (CMakeLists.txt). The tree's objects compile
# exactly as the tested Release tree's (only the debug log's source differs), so after a test run
# ccache gives them back instead of compiling them again.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVARU_BUILD_TESTS=OFF \
  -DTOVARU_BUILD_BENCHMARKS=OFF -DCMAKE_SKIP_RPATH=ON -DKESTORPAD_DEBUG_LOG_PATH= >/dev/null
# The compiler's warnings about the framework go to a log, shown when the build fails.
if ! cmake --build "$tree" --parallel "$(nproc)" --target Kestorpad_VST3 Kestorpad_LV2 Zolvadeck_Standalone \
     > "$tree/build.log" 2>&1; then
  tail -n 60 "$tree/build.log" >&2
  exit 1
fi

artefacts="$tree/trigger/Kestorpad_artefacts/Release"
program="$(find "$tree/sampler/Zolvadeck_artefacts" -type f -name Zolvadeck -perm -u+x | head -n 1)"
rm -rf "$stage" && mkdir -p "$stage" "$out"
rm -f "$out"/kestorpad_*.deb "$out"/zolvadeck_*.deb

for package in kestorpad zolvadeck; do
  changelog_version="$(sed -n '1s/^[a-z]* (\([^)]*\)).*/\1/p' "packaging/$package/changelog")"
  if [ "$changelog_version" != "$version" ]; then
    echo "packaging/$package/changelog names version $changelog_version, the project is $version" >&2
    exit 1
  fi
done

# Installs a file with a mode, making its folders.
put () {
  install -D -m "$1" "$2" "$3"
}

# Shared objects and programs lose their symbols and notes, as Debian's own packages do.
strip_binaries () {
  find "$1" -type f \( -name '*.so' -o -perm -u+x \) -print0 |
    xargs -0 strip --strip-unneeded --remove-section=.comment --remove-section=.note
}

# The libraries the package's binaries link against, as Debian package names with versions.
linked_depends () {
  local root="$1" work
  work="$(mktemp -d)"
  mkdir -p "$work/debian"
  printf 'Source: tovaru\n\nPackage: tovaru\nArchitecture: any\n' > "$work/debian/control"
  local binaries
  binaries="$(find "$root" -type f \( -name '*.so' -o -perm -u+x \) -printf '%p\n' | sed "s|^|$PWD/|")"
  (cd "$work" && dpkg-shlibdeps -O $binaries 2>/dev/null) | sed -n 's/^shlibs:Depends=//p'
  rm -rf "$work"
}

docs () {
  local package="$1" root="$2"
  put 0644 "packaging/$package/copyright" "$root/usr/share/doc/$package/copyright"
  mkdir -p "$root/usr/share/doc/$package"
  gzip -9n < "packaging/$package/changelog" > "$root/usr/share/doc/$package/changelog.gz"
  chmod 0644 "$root/usr/share/doc/$package/changelog.gz"
}

control () {
  local package="$1" root="$2" depends="$3" recommends="$4" summary="$5" description="$6"
  mkdir -p "$root/DEBIAN"
  {
    echo "Package: $package"
    echo "Version: $version"
    echo "Architecture: amd64"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
    echo "Depends: $depends"
    [ -n "$recommends" ] && echo "Recommends: $recommends"
    echo "Section: sound"
    echo "Priority: optional"
    echo "Homepage: $homepage"
    echo "Description: $summary"
    printf '%s\n' "$description" | fold -s -w 78 | sed -e 's/[[:space:]]*$//' -e 's/^$/./' -e 's/^/ /'
  } > "$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
}

build_deb () {
  local package="$1" root="$2"
  find "$root" -type d -exec chmod 0755 {} +
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${package}_${version}_amd64.deb" >/dev/null
}

# --- kestorpad: the bundles where Debian's hosts look for them --------------------------------
root="$stage/kestorpad"
vst3="$root/usr/lib/vst3/Kestorpad.vst3"
lv2="$root/usr/lib/lv2/Kestorpad.lv2"
put 0644 "$artefacts/VST3/Kestorpad.vst3/Contents/x86_64-linux/Kestorpad.so" "$vst3/Contents/x86_64-linux/Kestorpad.so"
put 0644 "$artefacts/VST3/Kestorpad.vst3/Contents/Resources/Inter-OFL.txt" "$vst3/Contents/Resources/Inter-OFL.txt"
for file in "$artefacts/LV2/Kestorpad.lv2"/*; do
  put 0644 "$file" "$lv2/$(basename "$file")"
done
strip_binaries "$root"
docs kestorpad "$root"
control kestorpad "$root" "$(linked_depends "$root"), $x11_depends" "" \
  "drum-trigger audio plug-in (VST3 and LV2)" \
  "Kestorpad finds the hits of a drum track with a look-ahead transient detector and plays one-shot samples for them, from a matrix of up to 12 velocity layers by 5 round robins in each of 4 slots, mixed with the dry signal. The samples are chosen from WAV, AIFF, FLAC and MP3 files through its own browser; a host saves the kit's file paths and settings in its project. Several instances in one host can link to drop bleed hits.

This package holds the VST3 bundle (for hosts such as Ardour, Bitwig Studio or REAPER) and the LV2 bundle (for hosts such as Ardour, Qtractor or Audacity)."
build_deb kestorpad "$root"

# --- zolvadeck: the program, its menu entry, icon and manual -----------------------------------
root="$stage/zolvadeck"
put 0755 "$program" "$root/usr/bin/zolvadeck"
put 0644 packaging/zolvadeck/zolvadeck.desktop "$root/usr/share/applications/zolvadeck.desktop"
for size in 48 128 256; do
  put 0644 "packaging/zolvadeck/icons/zolvadeck-$size.png" \
    "$root/usr/share/icons/hicolor/${size}x${size}/apps/zolvadeck.png"
done
mkdir -p "$root/usr/share/man/man1"
gzip -9n < packaging/zolvadeck/zolvadeck.1 > "$root/usr/share/man/man1/zolvadeck.1.gz"
chmod 0644 "$root/usr/share/man/man1/zolvadeck.1.gz"
strip_binaries "$root/usr/bin"
docs zolvadeck "$root"
control zolvadeck "$root" "$(linked_depends "$root/usr/bin"), $x11_depends" "$jack_recommends" \
  "automatic drum sampler" \
  "Zolvadeck records the hits of a drum kit from up to five audio inputs, each a mono or stereo slot, and keeps up to 60 takes. It learns each slot's noise floor, trims every take, sorts the takes by loudness into a grid of velocity columns by round-robin rows, lets the takes be previewed and exports the grid as a folder tree of 24-bit WAV files, one folder per slot. It plays and records through ALSA or a JACK server."
build_deb zolvadeck "$root"

ls -l "$out"/*.deb
# Errors fail the build; warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$out"/kestorpad_"$version"_amd64.deb "$out"/zolvadeck_"$version"_amd64.deb
