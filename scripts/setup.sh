#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested,
# only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  clang libclang-rt-14-dev llvm
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev faketime
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool imagemagick x11-utils openbox
  desktop-file-utils appstream shared-mime-info
  libstrophe-dev prosody lua-unbound openssl qtkeychain-qt6-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
