#!/usr/bin/env bash
# What scripts/setup tells a plain user without sudo: the packages running and
# testing need (npm among them for --web where there is none), whichever
# script asked, and the command root types, in lines of at most 80 columns.
set -uo pipefail
setup="$(dirname "$0")/../scripts/setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
# A user of id 1000, no sudo, and dpkg-query knowing the packages of
# $installed: shims first on the PATH, and the rest of the PATH without sudo
# and without npm.
for tool in id dpkg-query apt-get; do
  case $tool in
    id) body='echo 1000' ;;
    dpkg-query) body='case " $INSTALLED " in *" $3 "*) echo "install ok installed" ;; *) exit 1 ;; esac' ;;
    apt-get) body='exit 0' ;;
  esac
  printf '#!/bin/sh\n%s\n' "$body" >"$work/$tool"
  chmod +x "$work/$tool"
done
for tool in bash grep mktemp rm env cat; do
  ln -s "$(command -v "$tool")" "$work/$tool"
done
everything="g++ cmake make libncurses-dev libcli11-dev nlohmann-json3-dev libeigen3-dev libgtest-dev tmux ngspice librsvg2-bin libxml2-utils"
web="emscripten nodejs chromium ninja-build"
# mode, the packages installed, the packages the message names
check() {
  local err status joined expected long
  err=$(INSTALLED="$2" PATH="$work" "$work/bash" "$setup" $1 2>&1 >/dev/null)
  status=$?
  # The lines joined as a reader (and the shell, at a backslash) joins them.
  joined=$(printf '%s\n' "$err" | sed -e ':a' -e '/\\$/{N;s/ *\\\n */ /;ba' -e '}' | tr '\n' ' ' |
    sed -e 's/  */ /g' -e 's/ $//')
  expected="scripts/setup: Tarrowby needs $3; there is no sudo here, so install them as root (for running and testing): su -c 'apt-get update && apt-get install --no-install-recommends $3'"
  long=$(printf '%s\n' "$err" | awk 'length > 80' | head -n1)
  if [ "$status" -ne 1 ] || [ "$joined" != "$expected" ] || [ -n "$long" ]; then
    echo "FAILED: scripts/setup ${1:-(no argument)} as a plain user: status $status, said:"
    echo "$err"
    faults=$((faults + 1))
  fi
}
ln -s "$(command -v sed)" "$work/sed"
check --run "" "$everything"
check "" "" "$everything"
check --web "" "$everything $web npm"
# Once root has installed everything but npm: npm alone, not nothing.
check --web "$everything $web" "npm"
# With every package there, npm failing on a certificate: npm's own reason.
cat >"$work/npm" <<'NPM'
#!/bin/sh
echo "npm error code UNABLE_TO_GET_ISSUER_CERT_LOCALLY" >&2
echo "npm error errno UNABLE_TO_GET_ISSUER_CERT_LOCALLY" >&2
echo "npm error request to https://registry.npmjs.org/puppeteer-core failed, reason: unable to get local issuer certificate" >&2
echo "npm error A complete log of this run can be found in: /tmp/npm.log" >&2
exit 1
NPM
chmod +x "$work/npm"
ln -s "$(command -v dirname)" "$work/dirname"
printf '#!/bin/sh\nexit 1\n' >"$work/cmp"  # the packages installed are not the lockfile's
chmod +x "$work/cmp"
err=$(INSTALLED="$everything $web" PATH="$work" "$work/bash" "$setup" --web 2>&1 >/dev/null)
status=$?
expected="Installing the browser tests' npm packages in tests/browser/node_modules
scripts/setup: npm could not install tests/browser's packages: unable to get
  local issuer certificate (UNABLE_TO_GET_ISSUER_CERT_LOCALLY)"
if [ "$status" -ne 1 ] || [ "$err" != "$expected" ]; then
  echo "FAILED: scripts/setup --web with npm refused a certificate: status $status, said:"
  echo "$err"
  faults=$((faults + 1))
fi
[ "$faults" -eq 0 ] && echo "scripts/setup: all cases pass"
exit "$faults"
