#!/usr/bin/env bash
# The include check on a small tree of its own: an include down the layers passes, one up
# them fails naming the file, the line and the rule, and a test may reach the stand-in host
# where its folder may not.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

write() {  # write FILE [INCLUDED...]
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  { echo '#pragma once'; for included in "$@"; do echo "#include \"$included\""; done; } >"$file"
}
expect_fails_with() {
  if "$check" "$tree" 2>errors; then
    echo "FAIL: the check passed; expected: $1"
    exit 1
  fi
  grep -qF "$1" errors || { echo "FAIL: expected \"$1\" in:"; cat errors; exit 1; }
}

write platform/objc/value.h
write host/engine.h platform/objc/value.h
write platform/host/control.h host/engine.h
write modules/purchase/module.h host/engine.h
write modules/purchase/tests/module_test.cpp modules/purchase/module.h platform/host/control.h
"$check" "$tree" || { echo "FAIL: a tree that keeps the layers was refused"; exit 1; }

write platform/objc/object.h platform/objc/value.h modules/purchase/module.h
expect_fails_with 'platform/objc/object.h:3: includes "modules/purchase/module.h": platform/objc may not include modules/purchase'
rm platform/objc/object.h

write modules/purchase/listener.cpp platform/host/control.h
expect_fails_with 'modules/purchase/listener.cpp:2: includes "platform/host/control.h": modules/purchase may not include platform/host'
rm modules/purchase/listener.cpp

write elsewhere/thing.h
expect_fails_with 'elsewhere/thing.h: its folder is not in the layer table'
echo "check-includes: bad includes are refused, good ones pass"
