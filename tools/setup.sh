#!/usr/bin/env bash
# Installs the Debian packages of .ci/packages.txt and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
if [ "${SH_SKIP_INSTALL:-0}" != 1 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    # shellcheck disable=SC2046
    $SUDO apt-get install -y $(grep -v '^#' .ci/packages.txt)
fi
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
cmake --build build -j"$(nproc)"
