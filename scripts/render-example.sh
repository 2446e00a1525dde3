#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and renders the example chord twice:
# with the default settings and heavily distorted. The results land in out/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh
scripts/configure.sh
cmake --build build --target talvik-render talvik-make-example

mkdir -p out
build/bin/talvik-make-example out/example-chord.wav
build/bin/talvik-render out/example-chord.wav out/example-default.wav
build/bin/talvik-render --set "Dist=0.9" --set "Mod Type=1" --set "Tone=0.65" --set "Level=0.4" \
  out/example-chord.wav out/example-distorted.wav
