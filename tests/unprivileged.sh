#!/usr/bin/env bash
# Runs a test binary as an ordinary user. As root every file is writable and
# every folder enterable, so a test about read-only files or folders proves
# nothing there: when started as root, the binary is copied to a folder any
# user can read and run as the unprivileged user "nobody" (65534), with a home
# of its own. Tests run this way make every fixture themselves.
set -euo pipefail
binary=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$binary" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$binary" "$work/"
mkdir -m 700 "$work/home"
chown 65534:65534 "$work/home"
cd "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" TMPDIR=/tmp \
  setpriv --reuid=65534 --regid=65534 --groups=100 -- "$work/$(basename "$binary")" "$@"
