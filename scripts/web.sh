#!/usr/bin/env bash
# Builds the game for the browser (build/web: the page, its script and its WebAssembly) and serves it on
# 127.0.0.1; open the address it prints. --build-only builds without serving; --port PORT picks the port
# (8080 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
skarnet_install_missing
skarnet_install_missing_web

serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: bash scripts/web.sh [--build-only] [--port PORT]" >&2; exit 64 ;;
  esac
  shift
done

skarnet_build_web
if [ "$serve" = 1 ]; then
  echo "Skarnet plays at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
