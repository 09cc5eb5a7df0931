#!/usr/bin/env bash
# Sets up (packages and build), starts Xvfb on a free display and runs the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/xvfb.sh
start_xvfb
cd build
ctest --output-on-failure -j"$(nproc)" -LE "fuzz|soak"
