#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Sourced by the other scripts.
set -euo pipefail

SKARNET_PACKAGES=(
  cmake make g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libfmt-dev libboost-graph-dev python3 python3-jsonschema
)

# Chromium for the tests that run in a real browser. Node and npm (which drive it) are installed from
# Debian only when no `node` or `npm` is on the PATH, so that a Node installed otherwise is left alone.
SKARNET_BROWSER_PACKAGES=(chromium)

skarnet_apt_install() {
  [ $# -eq 0 ] && return 0
  echo "Installing: $*" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" ||
    { $sudo apt-get update && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"; }
}

skarnet_install_missing() {
  local missing=()
  local package
  for package in "${SKARNET_PACKAGES[@]}" "${SKARNET_BROWSER_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  skarnet_apt_install "${missing[@]}"
  skarnet_install_node_modules
}

# The browser tests' packages (puppeteer-core) from the npm registry, as package-lock.json pins them;
# again only when what is installed differs from the lock.
skarnet_install_node_modules() {
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/browser"
  if [ -f "$dir/node_modules/.package-lock.json" ] &&
     [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
    return 0
  fi
  echo "Installing the browser tests' npm packages in $dir" >&2
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

# The browser build: Debian's emscripten, and its acorn, which emcc runs from Debian's Node library folder
# (a Node from elsewhere does not search it).
SKARNET_WEB_PACKAGES=(emscripten node-acorn)
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

skarnet_install_missing_web() {
  local missing=()
  local package
  for package in "${SKARNET_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  skarnet_apt_install "${missing[@]}"
}

skarnet_build_web() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(skarnet_jobs)"
}

skarnet_jobs() {
  local cores
  cores=$(nproc 2>/dev/null || echo 2)
  # Each compiler process of this tree stays well under 1 GiB; leave a core for the rest of the machine.
  echo $(( cores > 2 ? cores - 1 : cores ))
}
