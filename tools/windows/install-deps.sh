#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build, its installers (NSIS) and its runs under
# wine need, on top of tools/ci/install-deps.sh.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  libz-mingw-w64-dev wine wine64 dpkg-dev nsis >/dev/null
