#!/usr/bin/env bash
# The sample patch site that the build makes in <build>/patchsite, put to use once its ports are known. Used by the
# demo and by its integration test.
#   patchsite.sh serve <patchsite> <run folder> <web port> <line port>
#       Publishes the site into <run folder>/site with the addresses filled in and runs nginx in the foreground, its
#       prefix, pid, logs and temporary folders all in <run folder> (SIGQUIT or SIGTERM ends it).
#   patchsite.sh settings <patchsite> <installation> <web port>
#       Writes the installation's Update.ini with the site's addresses, keeping the version it records.
set -euo pipefail

fill() { # template, output, web port, line port
    sed -e "s|@SITE@|http://127.0.0.1:$3|g" -e "s|@PORT@|$3|g" -e "s|@LINE_PORT@|$4|g" "$1" >"$2"
}

usage() {
    echo "usage: patchsite.sh serve <patchsite> <run folder> <web port> <line port>" >&2
    echo "       patchsite.sh settings <patchsite> <installation> <web port>" >&2
    exit 64
}

command=${1:-}
built=${2:-}
if [ $# -lt 4 ] || [ ! -f "$built/site/version.txt" ]; then usage; fi
case "$command" in
serve)
    [ $# -eq 5 ] || usage
    run=$(realpath -m "$3")
    rm -rf "$run/site"
    mkdir -p "$run/site" "$run/logs" "$run/temp"
    for file in "$built"/site/*; do
        case "$file" in
        *.zip) cp "$file" "$run/site/" ;;
        *) fill "$file" "$run/site/$(basename "$file")" "$4" "$5" ;;
        esac
    done
    fill "$built/nginx.conf" "$run/nginx.conf" "$4" "$5"
    # As root the workers would drop to an account that may not enter the tree.
    globals=()
    if [ "$(id -u)" = 0 ]; then globals=(-g "user root;"); fi
    nginx=$(command -v nginx || echo /usr/sbin/nginx)
    exec "$nginx" -p "$run/" -c "$run/nginx.conf" -e "$run/logs/error.log" "${globals[@]}"
    ;;
settings)
    ini="$3/Update.ini"
    version=""
    if [ -f "$ini" ]; then version=$(sed -n 's/^CurrentVersion=//p' "$ini" | tr -d '\r' | head -n 1); fi
    fill "$built/Update.ini" "$ini.new" "$4" 0
    if [ -n "$version" ]; then sed -i "s|^CurrentVersion=.*|CurrentVersion=$version|" "$ini.new"; fi
    mv "$ini.new" "$ini"
    ;;
*)
    usage
    ;;
esac
