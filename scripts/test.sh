#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
skarnet_install_missing
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(skarnet_jobs)"
ctest --preset ci -j "$(skarnet_jobs)"

# The WebAssembly build, under Node against the native build (byte for byte) and in headless Chromium.
skarnet_install_missing_web
skarnet_build_web
ctest --preset web -j "$(skarnet_jobs)"
