#!/usr/bin/env bash
# Installs what is needed, builds Kestorpad and our host, and renders the bundled
# demo drum loop through the plug-in, printing what it did.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target Kestorpad_VST3 kpadhost
echo "demo: not yet wired"
