#!/usr/bin/env bash
# What building and checking the Debian package needs besides the build:
# dpkg-shlibdeps (dpkg-dev) and file for CPack's dependency list, lintian,
# and for the install check apt, Xvfb and xdotool. Only those missing.
set -euo pipefail

packages=(dpkg-dev file lintian xvfb xauth xdotool)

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
