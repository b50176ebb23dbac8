#!/usr/bin/env bash
# Builds skarnet and plays the built-in demo level. Extra arguments go to `skarnet play`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
skarnet_install_missing
cmake --preset default >/dev/null
cmake --build --preset default -j "$(skarnet_jobs)" --target skarnet
exec ./build/default/sim/skarnet play "$@"
