#!/usr/bin/env bash
# Sets up, configures and builds one preset (debug by default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/setup.sh
extra=()
# CI keeps line tables only: sanitizer reports still name files and lines, and the three
# builds take a good part less time than with full debug information.
if [ "${CI:-}" = true ]; then
  extra=(-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset" -- -k 0
