#!/usr/bin/env bash
# Builds the Debian package: a release build of the three programs in
# ./build-package, then cpack. The .deb lands in ./build-package/.
#   bash scripts/package.sh
#   sudo apt install ./build-package/socksuite_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
# The distribution's own hardening flags (fortified calls, stack protector,
# read-only relocations bound at start-up), as Debian builds its packages.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DSOCK_BUILD_TESTS=OFF -DSOCK_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
ls -1 "$PWD"/build-package/*.deb
