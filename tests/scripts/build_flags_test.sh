#!/usr/bin/env bash
# scripts/build configures one build folder the same way in CI and out of it,
# so that a command run after another compiles nothing again: here with a
# cmake that only records how it was called.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/sh
if [ "$1" = "-S" ]; then
  echo "$*" >>"$ZS_RECORDED_CONFIGURE"
fi
exit 0
FAKE
chmod +x "$work/bin/cmake"

configure() {
  local record="$work/$1"
  shift
  env -u CI -u ZS_WARNINGS_AS_ERRORS "$@" PATH="$work/bin:$PATH" ZS_BUILD_DIR="$work/build" \
    ZS_RECORDED_CONFIGURE="$record" "$root/scripts/build" >/dev/null
  cat "$record"
}

plain="$(configure plain)"
ci="$(configure ci CI=true)"
if [ "$plain" != "$ci" ]; then
  echo "scripts/build configures differently in CI:"
  echo "  without CI: $plain"
  echo "  with CI:    $ci"
  exit 1
fi
case "$plain" in
*-DZS_WARNINGS_AS_ERRORS=ON*) ;;
*)
  echo "warnings are not errors: $plain"
  exit 1
  ;;
esac
echo "scripts/build configures alike in CI and out of it: $plain"
