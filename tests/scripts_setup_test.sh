#!/usr/bin/env bash
# What scripts/setup tells a plain user without sudo on a system that has
# none of the packages: one line that names everything running and testing
# need, whichever script asked, and the command root types.
set -uo pipefail
setup="$(dirname "$0")/../scripts/setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
# A user of id 1000, no sudo, and dpkg-query knowing no package: shims first on the PATH, and the rest of
# the PATH without sudo.
for tool in id dpkg-query apt-get; do
  case $tool in
    id) body='echo 1000' ;;
    dpkg-query) body='exit 1' ;;
    apt-get) body='exit 0' ;;
  esac
  printf '#!/bin/sh\n%s\n' "$body" >"$work/$tool"
  chmod +x "$work/$tool"
done
for tool in bash grep mktemp rm env cat; do
  ln -s "$(command -v "$tool")" "$work/$tool"
done
everything="g++ cmake make libncurses-dev libcli11-dev nlohmann-json3-dev libeigen3-dev libgtest-dev tmux ngspice librsvg2-bin libxml2-utils"
for mode in --run ""; do
  err=$(PATH="$work" "$work/bash" "$setup" $mode 2>&1 >/dev/null)
  status=$?
  lines=$(printf '%s\n' "$err" | grep -c .)
  expected="scripts/setup: Tarrowby needs $everything; there is no sudo here, so install them as root (for running and testing): su -c 'apt-get update && apt-get install --no-install-recommends $everything'"
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ "$err" != "$expected" ]; then
    echo "FAILED: scripts/setup ${mode:-(no argument)} as a plain user: status $status, said:"
    echo "$err"
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ] && echo "scripts/setup: all cases pass"
exit "$faults"
