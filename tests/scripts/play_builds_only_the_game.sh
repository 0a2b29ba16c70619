#!/usr/bin/env bash
# scripts/play builds the game alone (not the tests and benchmarks) and starts it with the
# player's arguments. Runs a copy of the script against stand-ins for cmake, dpkg-query and the
# game, so nothing is installed or built.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/repo/scripts" "$work/bin" "$work/repo/build/release/src/app"
cp "$source_dir/scripts/play" "$source_dir/scripts/setup" "$work/repo/scripts/"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed"
STUB
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
STUB
cat >"$work/repo/build/release/src/app/kelpmoor" <<STUB
#!/bin/sh
echo "\$*" >"$work/game.log"
STUB
chmod +x "$work/bin/"* "$work/repo/build/release/src/app/kelpmoor"

PATH="$work/bin:$PATH" bash "$work/repo/scripts/play" --no-gate >/dev/null

fail=0
builds="$(grep -e '--build' "$work/cmake.log" || true)"
if [ "$(printf '%s\n' "$builds" | grep -c .)" -ne 1 ]; then
  echo "expected one build step, saw: $builds"
  fail=1
fi
if ! printf '%s\n' "$builds" | grep -q -e '--target kelpmoor\( \|$\)'; then
  echo "the build step does not name the game alone: $builds"
  fail=1
fi
if [ "$(cat "$work/game.log" 2>/dev/null)" != "--no-gate" ]; then
  echo "the game did not start with the player's arguments"
  fail=1
fi
exit "$fail"
