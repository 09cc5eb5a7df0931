#!/usr/bin/env bash
# Checks that the client's includes run one way, top down through its floors:
#
#   shell > handlers > gameui > panels > quests > items > world > ui > engine, net > core
#
# A file includes files of its own floor and of the floors below it; engine and net stand side by side and include
# neither each other nor anything above core. The one reach up, from every floor, is to the two globals of the
# design: the controller's header "shell/GameControl.h" (pGameCtrl) and the object manager's "world/ObjectManager.h"
# (pObjectMgr). A lower floor that needs a service of a higher one calls a hook table entry that the higher floor
# fills at start-up.
#
# Why this order: the handlers turn messages into changes of every system below them; the interface systems
# (gameui: chat, HUD, friends, maps, server tips, team data) open and feed the panels; the panels and the quest
# window are modules over the item model and the world; the items (use, description, exchange, crafting) ask the
# world about the player and the pets, while the world reaches the item model only through its hook table; the
# interface framework (ui) draws through the engine.
#
# Prints each offending line; exits 1 when there is one.
# Usage: check_layers.sh <client folder>
set -uo pipefail
root=${1:?usage: check_layers.sh <client folder>}
floors=(shell handlers gameui panels quests items world ui engine net core)
declare -A rank=([shell]=9 [handlers]=8 [gameui]=7 [panels]=6 [quests]=5 [items]=4 [world]=3 [ui]=2 [engine]=1 [net]=1
    [core]=0)
# The two upward headers every floor may include.
allowed='^(shell/GameControl\.h|world/ObjectManager\.h)$'

status=0
for floor in "${floors[@]}"; do
    [ -d "$root/$floor" ] || continue
    # Every client folder below the root must be a floor of the order.
    while IFS= read -r line; do
        file=${line%%:*}
        rest=${line#*:}
        number=${rest%%:*}
        target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/p' <<<"${rest#*:}")
        top=${target%%/*}
        [ -n "${rank[$top]+x}" ] || continue
        [ "$top" = "$floor" ] && continue
        [[ $target =~ $allowed ]] && continue
        if [ "${rank[$top]}" -ge "${rank[$floor]}" ]; then
            echo "$file:$number: $floor includes $target"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root/$floor" \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl')
done
for folder in "$root"/*/; do
    name=$(basename "$folder")
    if [ -z "${rank[$name]+x}" ]; then
        echo "$folder: a client folder outside the order of floors"
        status=1
    fi
done
if [ "$status" != 0 ]; then
    echo "check_layers: the includes above reach up from a lower floor of $root" >&2
fi
exit $status
