#!/usr/bin/env bash
# Installs what the build, the tests and the tools need, from Debian's packages, and
# the editor page's npm packages as package-lock.json pins them.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev libxsimd-dev
  nlohmann-json3-dev libsndfile1-dev pkg-config
  nodejs chromium
  ardour
  libwebkit2gtk-4.1-dev xvfb xauth libxtst-dev
  # localedef and the sources of the decimal-comma locale some tests run under
  locales
)
# Node.js from Debian comes without npm; other builds of it carry their own.
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's pieces and its test driver, checked against the lock file's hashes. Their
# install scripts are not run: nothing of them needs building. The lock file's hash
# marks an install that is up to date.
repository=$(cd "$(dirname "$0")/.." && pwd)
lock_stamp=$repository/node_modules/.installed-lock-sha256
lock_hash=$(sha256sum "$repository/package-lock.json" | cut -d' ' -f1)
if [[ ! -f $lock_stamp || $(cat "$lock_stamp") != "$lock_hash" ]]; then
  echo "Installing the page's npm packages"
  (cd "$repository" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  echo "$lock_hash" >"$lock_stamp"
fi
