#!/usr/bin/env bash
# Sets up (packages and build) and runs the demo: the client against the local test server on the sample data.
# Uses the current display; without one it starts Xvfb (then nothing is shown, but everything runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -z "${DISPLAY:-}" ]; then
    source tools/xvfb.sh
    start_xvfb
    unset SUNHOLLOW_NONINTERACTIVE
fi
cd build/bin
PORT=${PORT:-10002}
SERVER_PID=""
if [ -x ./testserver ]; then
    ./testserver --port "$PORT" &
    SERVER_PID=$!
    trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true' EXIT
    sleep 0.5
fi
./main -ip 127.0.0.1 -port "$PORT"
