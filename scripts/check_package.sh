#!/usr/bin/env bash
# check_package.sh DEB: the Debian package is sound. lintian finds no error or warning; its
# dependencies came from the libraries it links; apt accepts it; dpkg installs it into an empty
# root (no container, no change to this system), where its programs run, and removes it again
# leaving nothing behind.
set -euo pipefail
deb=$(realpath "$1")
version=$(dpkg-deb -f "$deb" Version)

fail() { echo "check_package: $*" >&2; exit 1; }

lintian_options=(--fail-on error,warning)
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb" || fail "lintian reported the problems above"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

# apt's own check of the package against the archive and this system; nothing is installed.
apt-get install --simulate --quiet=2 "$deb" > /dev/null || fail "apt does not accept $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# The libraries it depends on are this system's, not the empty root's.
dpkg=(dpkg --root="$root" --force-depends --force-not-root --log=/dev/null)
# dpkg's notes on those dependencies are expected; its output is shown when it fails.
run_dpkg() { out=$("${dpkg[@]}" "$@" 2>&1) || { echo "$out" >&2; false; }; }
run_dpkg --install "$deb" || fail "dpkg could not install $deb"

bin=$root/usr/bin
[ "$("$bin/varnet-check" --version)" = "varnet-check $version" ] ||
  fail "varnet-check --version from the package does not say $version"
"$bin/varnet-check" - < "$(dirname "$0")/../examples/demo.nc" > /dev/null ||
  fail "the packaged varnet-check fails the demo program, which passes"
[ "$(QT_QPA_PLATFORM=offscreen "$bin/varnet" --version 2>/dev/null)" = "Varnet $version" ] ||
  fail "varnet --version from the package does not say $version"
if [ -e "$bin/varnet-gen" ]; then
  "$bin/varnet-gen" --version > /dev/null || fail "varnet-gen --version failed"
fi

run_dpkg --purge varnet || fail "dpkg could not remove varnet"
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*" -not -type d)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "check_package: $(basename "$deb") is sound"
