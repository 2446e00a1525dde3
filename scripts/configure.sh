#!/usr/bin/env bash
# Configures build/ for both README commands with the one set of flags, so that each
# reuses what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVIK_WERROR=ON "$@"
