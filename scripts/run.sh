#!/usr/bin/env bash
# Sets up, builds and runs lanthor on the bundled default app; arguments go to lanthor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh debug
exec build/debug/bin/lanthor "$@"
