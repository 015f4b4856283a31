#!/usr/bin/env bash
# Configures and builds everything into ./build (programs in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
# A compiler cache, when there is one, makes rebuilds of unchanged files free.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
