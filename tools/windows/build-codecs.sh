#!/usr/bin/env bash
# Builds static Windows x64 libraries of the codecs JUCE links (libjpeg-turbo, libpng, FLAC, Ogg,
# Vorbis) from Debian's own source packages, into a prefix that the Windows build finds them in.
# Debian ships only zlib for MinGW. The result is kept: a second run with the same script and the
# same source versions does nothing.
#   build-codecs.sh <work folder> <toolchain file>
set -euo pipefail
work="$(mkdir -p "$1" && cd "$1" && pwd)"
toolchain="$2"
prefix="$work/prefix"
packages=(libjpeg-turbo libpng1.6 libogg libvorbis flac)

# apt-get source reads deb-src entries of the archive the machine installs from, kept in a folder
# of ours so the machine's own apt setup stays as it is.
apt_dir="$work/apt"
apt_options=(-o APT::Sandbox::User=root -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
             -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache")
write_source_entries () {
  mkdir -p "$apt_dir/sources" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
  local system=/etc/apt/sources.list.d/debian.sources
  if [[ -f "$system" ]]; then
    sed 's/^Types:.*/Types: deb-src/' "$system" > "$apt_dir/sources/debian-src.sources"
  else
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
      > "$apt_dir/sources/debian-src.sources"
  fi
}

# The versions to build are those of the installed Linux codec packages, so both platforms decode
# with the same code.
source_versions () {
  dpkg-query -W -f '${source:Package} ${source:Version}\n' \
    libjpeg62-turbo-dev libpng-dev libogg-dev libvorbis-dev libflac-dev | sort -u
}
stamp="$(source_versions; sha256sum "$0" "$toolchain" | cut -d' ' -f1)"
if [[ -f "$prefix/.built" && "$(cat "$prefix/.built")" == "$stamp" ]]; then
  echo "codecs: cached in $prefix"
  exit 0
fi

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build" "$prefix"
write_source_entries
apt-get -qq "${apt_options[@]}" update
fetch_source () {
  local name="$1" version
  # The installed version first; a mirror may lack it (security updates), then the others on offer.
  for version in "$2" $(apt-cache "${apt_options[@]}" showsrc "$name" | sed -n 's/^Version: //p'); do
    rm -rf "${work:?}/src/$name" && mkdir -p "$work/src/$name"
    if (cd "$work/src/$name" && apt-get -qq "${apt_options[@]}" source "$name=$version" >/dev/null 2>&1); then
      return 0
    fi
  done
  echo "codecs: no source package of $name could be fetched" >&2
  return 1
}
source_versions | while read -r name version; do fetch_source "$name" "$version"; done
source_dir () { find "$work/src/$1" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }

jobs="${TOVARU_BUILD_JOBS:-$(nproc)}"
# Compiled through ccache where it is installed, as the project's own sources are: a fresh checkout
# or a new source version rebuilds here, and on a machine that built them before it costs little.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# build <name> [cmake options...]: builds and installs one codec; with only_target=T set for the
# call, builds just target T before installing (its other targets are not installed).
build () {
  local name="$1"; shift
  cmake -S "$(source_dir "$name")" -B "$work/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVARU_CODEC_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "${launcher[@]}" "$@" >/dev/null
  cmake --build "$work/build/$name" --parallel "$jobs" ${only_target:+--target "$only_target"} >/dev/null
  cmake --install "$work/build/$name" >/dev/null
}

build libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# JUCE builds its JPEG reader with JPEG_INTERNALS, which wants the library's private header.
cp "$(source_dir libjpeg-turbo)/jpegint.h" "$prefix/include/"
# The Windows headers (rpcndr.h) declare boolean as unsigned char: declare it the same way
# whichever header comes first, so jmorecfg.h never makes its own.
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$prefix/include/jconfig.h"

build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DZLIB_ROOT=/usr/x86_64-w64-mingw32
build libogg -DINSTALL_DOCS=OFF
build libvorbis
# MinGW links no stack-protector library statically into a plug-in; FLAC's own tools are not needed,
# nor the helper libraries and the benchmark its build makes besides the library.
only_target=FLAC build flac -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
  -DBUILD_CXXLIBS=OFF -DWITH_OGG=OFF
# A static FLAC must be compiled against without its DLL import declarations.
sed -i 's|^Cflags: \(.*\)|Cflags: \1 -DFLAC__NO_DLL|' "$prefix/lib/pkgconfig/flac.pc"

echo "$stamp" > "$prefix/.built"
echo "codecs: built into $prefix"
