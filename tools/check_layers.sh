#!/usr/bin/env bash
# Checks that the client's includes run one way: the base services (core) include nothing of the client above them,
# and the engine, the interface framework and the network core include nothing of the world, the items, the handlers,
# the interface systems, the panels, the quests or the shell; the world and the items reach the layers above them only
# through the controller's small header. Prints each offending line; exits 1 when there is one.
# Usage: check_layers.sh <client folder>
set -uo pipefail
root=${1:?usage: check_layers.sh <client folder>}
above_services='world|items|handlers|gameui|panels|quests|shell'
declare -A forbidden=(
    [core]="engine|ui|net|$above_services"
    [engine]=$above_services
    [ui]=$above_services
    [net]=$above_services
    [world]='handlers|gameui|panels|quests|shell'
    [items]='handlers|gameui|panels|quests|shell'
)
# The one upward header the world and the items may include.
allowed='^[^:]+:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"shell/GameControl\.h"'

status=0
for layer in "${!forbidden[@]}"; do
    [ -d "$root/$layer" ] || continue
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${forbidden[$layer]})/" "$root/$layer" \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' | grep -vE "$allowed"; then
        status=1
    fi
done
if [ "$status" != 0 ]; then
    echo "check_layers: the includes above reach up from a lower layer of $root" >&2
fi
exit $status
