#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config git \
  juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev \
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev \
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libgl-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  clang libclang-rt-14-dev lld \
  xvfb xauth python3-xlib xdotool imagemagick jackd2 libasound2-plugins fonts-inter lame \
  dpkg-dev lintian desktop-file-utils lilv-utils lv2-dev sordi hydrogen-drumkits >/dev/null
