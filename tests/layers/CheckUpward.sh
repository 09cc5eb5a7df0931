#!/usr/bin/env bash
# The checker fails on a tree in which every floor below the shell reaches one floor up on line 2 of its file, names
# each of those lines and the folder outside the order, and passes line 1 (the two allowed globals) and line 3 (an
# include downward).
set -uo pipefail
checker=${1:?usage: CheckUpward.sh <check_layers.sh> <tree>}
tree=${2:?usage: CheckUpward.sh <check_layers.sh> <tree>}
out=$(bash "$checker" "$tree" 2>&1)
rc=$?
echo "$out"
status=0
[ "$rc" = 1 ] || { echo "FAIL: exit status $rc, expected 1"; status=1; }
for floor in handlers gameui panels quests items world ui engine net core; do
    grep -q "$floor/Reach.cpp:2:" <<<"$out" || { echo "FAIL: the upward include of $floor is not named"; status=1; }
done
if grep -qE "Reach\.cpp:(1|3):" <<<"$out"; then
    echo "FAIL: an allowed include is named"
    status=1
fi
grep -q "stray/: a client folder outside the order" <<<"$out" || { echo "FAIL: the stray folder is not named"; status=1; }
exit $status
