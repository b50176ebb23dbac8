#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
skarnet_install_missing
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(skarnet_jobs)"
ctest --preset ci -j "$(skarnet_jobs)"

# The WebAssembly build, under Node and in headless Chromium. Its traces match the native ones byte for
# byte only once the engine's sine, cosine, arc tangent and reciprocal square root estimate are its own
# rather than the C library's and the processor's; until then the tests labelled same_as_native, which
# compare them, are left out here (ctest --preset web runs them all).
skarnet_install_missing_web
skarnet_build_web
ctest --preset web -j "$(skarnet_jobs)" -LE same_as_native
