#!/usr/bin/env bash
# Sets up, configures and builds one preset (debug by default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -- -k 0
