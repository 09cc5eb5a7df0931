#!/usr/bin/env bash
# Validates every shipped interface file (schemes, fonts, imagesets, looks, layouts) under a media/gui folder against
# the interface library's own XML schemas. Usage: check_gui_schemas.sh <media/gui folder> <schema folder>
set -uo pipefail
gui=$1
schemas=$2
command -v xmllint >/dev/null || { echo "xmllint is missing (libxml2-utils)" >&2; exit 1; }
[ -f "$schemas/GUIScheme.xsd" ] || { echo "no CEGUI schemas in '$schemas'" >&2; exit 1; }
failed=0
checked=0
check() { # folder extension schema
    local file
    for file in "$gui/$1"/*."$2"; do
        [ -e "$file" ] || continue
        checked=$((checked + 1))
        xmllint --noout --schema "$schemas/$3" "$file" || failed=1
    done
}
check schemes scheme GUIScheme.xsd
check fonts font Font.xsd
check imagesets imageset Imageset.xsd
check looknfeel looknfeel Falagard.xsd
check layouts layout GUILayout.xsd
echo "$checked interface files checked"
[ "$checked" -gt 0 ] || { echo "no interface files under '$gui'" >&2; exit 1; }
exit $failed
