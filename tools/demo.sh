#!/usr/bin/env bash
# Sets up (packages and build) and runs the demo, the road a player walks: a loopback nginx serves the sample patch
# site, the updater shows its server page, brings the demo installation up to date and starts the client against
# the local test server. The installation (build/demo-install) is copied from build/bin on the first run and then
# kept, so the patch lands there and never in the build; remove the folder to start again from the old version.
#   --client   the client from build/bin against the test server, without the updater.
# Uses the current display; without one it starts Xvfb (then nothing is shown, but everything runs, the updater
# from its command line). Ports: PORT (game), LINE_PORT (line list), WEB_PORT (patch site). DEMO_SCENARIO names one
# more scenario file for the test server (data/scenarios/extra/commerce.scn: mail, a stall, the mall, a boss, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=updater
case "${1:-}" in
"") ;;
--client) mode=client ;;
*)
    echo "usage: tools/demo.sh [--client]" >&2
    exit 64
    ;;
esac
bash tools/setup.sh

root=$(pwd)
bin=$root/build/bin
install=$root/build/demo-install
PORT=${PORT:-10002}
LINE_PORT=${LINE_PORT:-10003}
WEB_PORT=${WEB_PORT:-10080}

headless=0
if [ -z "${DISPLAY:-}" ]; then
    source tools/xvfb.sh
    start_xvfb
    unset SUNHOLLOW_NONINTERACTIVE
    headless=1
fi

# Programs of the demo installation that still run (the restarted updater, swapstub, the client).
installed_pids() {
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$install/*" 2>/dev/null | cut -d/ -f3
}

server_pid=""
site_pid=""
child=""
stop_all() {
    trap - EXIT INT TERM
    if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; fi
    if [ "$mode" = updater ]; then
        for p in $(installed_pids); do kill "$p" 2>/dev/null || true; done
    fi
    for p in $server_pid $site_pid; do kill -TERM "$p" 2>/dev/null || true; done
    for p in $server_pid $site_pid; do wait "$p" 2>/dev/null || true; done
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
trap stop_all EXIT
trap 'exit 130' INT TERM
# Started in the background and waited for, so that Ctrl-C reaches the traps at once.
run() {
    "$@" &
    child=$!
    wait "$child" || true
    child=""
}

# The item moves' answers, the guild, the NPC shop, the adventure notes, the crafting supplies, the item mall and
# the quests (kept out of the default folder: the network tests answer those requests and count the bag themselves), and a
# further scenario when DEMO_SCENARIO names one.
"$bin/testserver" --port "$PORT" --line-port "$LINE_PORT" --scenario "$root/data/scenarios/extra/items.scn" \
    --scenario "$root/data/scenarios/extra/guild.scn" --scenario "$root/data/scenarios/extra/crafting.scn" \
    --scenario "$root/data/scenarios/extra/privatechat.scn" \
    --scenario "$root/data/scenarios/extra/mall.scn" \
    --scenario "$root/data/scenarios/extra/quests.scn" \
    --scenario "$root/data/scenarios/extra/petgoods.scn" \
    ${DEMO_SCENARIO:+--scenario "$(realpath "$DEMO_SCENARIO")"} &
server_pid=$!
sleep 0.5

if [ "$mode" = client ]; then
    cd "$bin"
    run ./main -ip 127.0.0.1 -port "$PORT"
    exit
fi

if [ ! -x "$install/update" ]; then
    echo "demo: making the installation $install from build/bin"
    rm -rf "$install.new"
    mkdir -p "$install.new"
    # What a player's installation holds: the programs, their libraries, settings and data; not the tests and tools.
    (cd "$bin" && cp -a main update swapstub ./*.so ./*.cfg media skin "$install.new/")
    mv "$install.new" "$install"
fi
bash tools/patchsite.sh settings build/patchsite "$install" "$WEB_PORT"
bash tools/patchsite.sh serve build/patchsite build/demo-site "$WEB_PORT" "$LINE_PORT" &
site_pid=$!
for _ in $(seq 1 50); do
    if curl -sf "http://127.0.0.1:$WEB_PORT/server.cfg" >/dev/null; then break; fi
    sleep 0.1
done
if ! curl -sf "http://127.0.0.1:$WEB_PORT/server.cfg" >/dev/null; then
    echo "demo: the patch site did not start (build/demo-site/logs/error.log):" >&2
    cat build/demo-site/logs/error.log >&2 || true
    exit 1
fi
echo "demo: the patch site is on http://127.0.0.1:$WEB_PORT/, the installation is at version" \
    "$(sed -n 's/^CurrentVersion=//p' "$install/Update.ini" | tr -d '\r')"

cd "$install"
# After a patch swapstub restarts the updater; a short pause is enough here.
export SUNHOLLOW_SWAPSTUB_DELAY_MS=${SUNHOLLOW_SWAPSTUB_DELAY_MS:-500}
wait_installed() {
    while [ -n "$(installed_pids)" ]; do run sleep 0.5; done
}
if [ "$headless" = 1 ]; then
    # Nobody could press the dialog's buttons: the command line patches (its restart finds no display and ends),
    # then a second run finds the installation up to date and starts the client.
    run env -u DISPLAY ./update
    wait_installed
    run ./update -ip 127.0.0.1 -port "$PORT"
else
    # "Sunhollow" stands chosen: "Next", then "Enter Game" once the patch is in (the updater starts again), the
    # same once more, and the client starts.
    run ./update
fi
wait_installed
