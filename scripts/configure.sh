#!/usr/bin/env bash
# Configures build/ for both README commands with the one set of flags, so that each
# reuses what the other built. Warnings stay warnings, so that a newer compiler's new
# ones stop nobody; TALVIK_WERROR=ON in the environment makes them errors, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVIK_WERROR="${TALVIK_WERROR:-OFF}" "$@"
