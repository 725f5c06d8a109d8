#!/usr/bin/env bash
# Builds the Debian package torvanel_<version>_<architecture>.deb and copies
# it into the repository root. Its own build: prefix /usr, the program in
# /usr/games, Debian's compiler flags (hardening, -g -O2; CPack strips the
# program), no tests.
#   package.sh [build dir] [warnings as errors: ON|OFF] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-package}"
werror="${2:-OFF}"
jobs="${3:-$(nproc)}"

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_LDFLAGS_MAINT_APPEND="-Wl,--as-needed"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B "$build" \
  -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games \
  -DTORVANEL_TESTS=OFF \
  -DTORVANEL_WERROR="$werror"
cmake --build "$build" -j "$jobs"

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
deb="torvanel_${version}_$(dpkg --print-architecture).deb"
rm -f "$build/$deb"
(cd "$build" && cpack -G DEB)
[ -f "$build/$deb" ] || { echo "cpack did not make $build/$deb" >&2; exit 1; }
cp -f "$build/$deb" .
echo "The package: $deb"
