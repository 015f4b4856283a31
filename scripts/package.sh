#!/usr/bin/env bash
# Builds the Debian package: a release build of the three programs in
# ./build-package, then cpack. The .deb lands in ./build-package/.
#   bash scripts/package.sh
#   sudo apt install ./build-package/socksuite_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DSOCK_BUILD_TESTS=OFF -DSOCK_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
ls -1 "$PWD"/build-package/*.deb
