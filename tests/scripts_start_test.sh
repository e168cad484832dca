#!/usr/bin/env bash
# What scripts/start says once it has installed the program: root's copy in
# /usr/local, whose bin is on root's PATH, a user's in ~/.local with the line
# to add where its bin is not; every line in 80 columns. The build is a shim
# that installs nothing but says so, and the program one that says its name.
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
mkdir -p "$work/tree/scripts/lib" "$work/tree/build-release" "$work/bin" "$work/home"
cp "$source_dir/scripts/start" "$work/tree/scripts/"
cp "$source_dir/scripts/lib/progress.bash" "$work/tree/scripts/lib/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
printf '#!/bin/sh\necho tarrowby ran\n' >"$work/tree/build-release/tarrowby"
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
# The install says where it puts the program; configure and build say nothing.
[ "$1" = --install ] && echo "-- Installing: $4/bin/tarrowby"
exit 0
CMAKE
printf '#!/bin/sh\necho "$USER_ID"\n' >"$work/bin/id"
printf '#!/bin/sh\necho 4\n' >"$work/bin/nproc"
chmod +x "$work/tree/scripts/setup" "$work/tree/build-release/tarrowby" "$work/bin/"*
# user id, PATH after the shims, what the script must have said
check() {
  local said long
  said=$(USER_ID=$1 HOME="$work/home" PATH="$work/bin:$2" bash "$work/tree/scripts/start" 2>&1)
  long=$(printf '%s\n' "$said" | awk 'length > 80' | head -n1)
  if [ "$said" != "$3" ] || [ -n "$long" ]; then
    echo "FAILED: scripts/start as user $1 with PATH $2, said:"
    echo "$said"
    faults=$((faults + 1))
  fi
}
check 0 "/usr/local/bin:/usr/bin:/bin" "Installed tarrowby in /usr/local/bin, its manual page in
/usr/local/share/man/man1.
tarrowby ran"
check 0 "/usr/bin:/bin" "Installed tarrowby in /usr/local/bin, its manual page in
/usr/local/share/man/man1.
/usr/local/bin is not on your PATH: to type tarrowby and man tarrowby,
add it (in ~/.profile for every login):
  export PATH=\"/usr/local/bin:\$PATH\"
or type scripts/start and the arguments instead (scripts/start --help).
tarrowby ran"
check 1000 "/usr/bin:/bin" "Installed tarrowby in ~/.local/bin, its manual page in
~/.local/share/man/man1.
~/.local/bin is not on your PATH: to type tarrowby and man tarrowby,
add it (in ~/.profile for every login):
  export PATH=\"\$HOME/.local/bin:\$PATH\"
or type scripts/start and the arguments instead (scripts/start --help).
tarrowby ran"
[ "$faults" -eq 0 ] && echo "scripts/start: all cases pass"
exit "$faults"
