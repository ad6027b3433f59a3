#!/usr/bin/env bash
# Sets up, builds and runs every test of one preset (debug by default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/build.sh "$preset"
ctest --preset "$preset"
