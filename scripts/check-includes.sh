#!/usr/bin/env bash
# Checks that every project include ("...") goes down the layers: a folder includes itself and
# the folders the table below lets it include, and what those may include in turn. Fails with
# the file, the line and the rule for each include against it.
#
#   scripts/check-includes.sh [ROOT]      # ROOT: the tree to check (the repository by default)
set -euo pipefail
set -f  # the table's "*" is no file pattern
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The layers, bottom first: a folder and the folders it may include directly (their own
# allowances follow). It follows the libraries' CMake dependencies.
#   - The object runtime and dispatch are at the bottom; Foundation stands on the runtime.
#   - host/ declares the host boundary and includes only the runtime and Foundation. Its
#     definitions live in the stand-in host (platform/host), which includes host/, as any host
#     would that implements it. So host/exported_methods.h may build on host/script_module.h
#     though the stand-in host defines what that declares: a declaration used, no include up.
#   - The platform stand-ins stand on those. UIKit stands on the task runtime: its application
#     loop stops the task pool once the application has terminated.
#   - The host's script engine (platform/script) and the
#     program loader (platform/loader) sit on the stand-in host.
#   - The modules, the attribution bridge and the shell reach the host through host/ only,
#     never the stand-in host, and the platform through the stand-ins' API faces.
#   - bench/ and fuzz/ may include anything.
table='
platform/objc                 |
platform/dispatch             |
platform/foundation           | platform/objc
host                          | platform/foundation
platform/testing              | platform/dispatch
platform/concurrency          | platform/foundation platform/dispatch
platform/concurrency/testing  | platform/concurrency platform/testing
platform/uikit                | platform/concurrency
platform/adsupport            | platform/uikit
platform/storekit             | platform/concurrency platform/uikit
platform/googlesignin         | platform/uikit
platform/firebase             | platform/foundation platform/dispatch
platform/appsflyer            | platform/uikit
platform/host                 | host platform/dispatch
platform/loader               | platform/host platform/uikit
platform/script               | platform/host platform/adsupport platform/appsflyer platform/firebase platform/googlesignin platform/storekit
modules/records               | host
modules/purchase              | host platform/storekit
modules/signin                | modules/records platform/googlesignin platform/firebase
modules/docchooser            | modules/records platform/uikit
modules/phonehint             | modules/records platform/uikit
attribution                   | host platform/appsflyer
shell                         | host platform/adsupport
bench                         | *
fuzz                          | *
'
# The tests of a folder (its tests/ folder) may include what the folder may, their own
# helpers, the test helpers (platform/testing, platform/concurrency/testing), the stand-in
# host and UIKit, through whose control faces they play the host and the app's screens.
tests_also='platform/testing platform/concurrency/testing platform/host platform/uikit'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_files() { git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc'; }
else
  list_files() {
    find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
      -not -path './build/*' -printf '%P\0'
  }
fi

# Every file, then every project include as "file:line:#include ..." ("-" lines name a file).
{ list_files | tr '\0' '\n' | sed 's/^/-/'
  list_files | xargs -0 -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true
} | awk -v table="$table" -v tests_also="$tests_also" '
  function folder_of(path,   best, f) {
    best = ""
    for (f in direct)
      if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  # A folder'"'"'s allowance: itself, what it names, and what those may include, recursively.
  function allow(f,   n, names, i, result) {
    if (f in allowance) return allowance[f]
    result = " " f " "
    n = split(direct[f], names, " ")
    for (i = 1; i <= n; i++) {
      if (names[i] == "*") { allowance[f] = "*"; return "*" }
      result = result allow(names[i]) " "
    }
    allowance[f] = result
    return result
  }
  function sorted(list,   n, parts, i, j, t, seen, out) {
    n = split(list, parts, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
      if (parts[j] < parts[i]) { t = parts[i]; parts[i] = parts[j]; parts[j] = t }
    out = ""
    for (i = 1; i <= n; i++) if (!(parts[i] in seen)) { seen[parts[i]] = 1; out = out (out == "" ? "" : " ") parts[i] }
    return out
  }
  BEGIN {
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) {
      if (split(rows[i], cells, "|") < 2) continue
      f = cells[1]; gsub(/[[:space:]]+/, "", f)
      a = cells[2]; gsub(/^[[:space:]]+|[[:space:]]+$/, "", a); gsub(/[[:space:]]+/, " ", a)
      direct[f] = a
    }
    failures = 0
  }
  /^-/ {
    file = substr($0, 2)
    if (folder_of(file) == "") {
      print file ": its folder is not in the layer table of scripts/check-includes.sh" > "/dev/stderr"
      failures++
    }
    next
  }
  {
    # file:line:text
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    included = rest; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
    own = folder_of(file)
    if (own == "") next
    allowed = allow(own); where = own
    if (allowed == "*") next
    if (index(file, own "/tests/") == 1) {
      if (index(included, own "/tests/") == 1) next
      allowed = allowed " " tests_also
      n = split(tests_also, extra, " ")
      for (i = 1; i <= n; i++) allowed = allowed " " allow(extra[i])
      where = own "/tests"
    }
    target = folder_of(included)
    if (target == "" || index(allowed " ", " " target " ") == 0) {
      printf "%s:%s: includes \"%s\": %s may not include %s (it may include: %s)\n", file, line,
             included, where, (target == "" ? "a folder outside the table" : target),
             sorted(allowed) > "/dev/stderr"
      failures++
    }
  }
  END {
    if (failures > 0) {
      print "check-includes: " failures " include(s) against the layers" > "/dev/stderr"
      exit 1
    }
  }'
