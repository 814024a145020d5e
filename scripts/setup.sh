#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Varnet need.
# Only what is missing is installed; sudo is used when not running as root.
set -euo pipefail

packages=(
  build-essential cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 libgl-dev
  libgl1-mesa-dri libglx-mesa0 xvfb xauth
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  clang-format clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation2
  imagemagick x11-utils adwaita-icon-theme
  hershey-fonts-data python3-ezdxf python3-numpy python3-scipy
  emf2svg poppler-utils pstoedit ghostscript hp2xx plotutils
  dpkg-dev fakeroot file lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
  libxml2-utils man-db librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
