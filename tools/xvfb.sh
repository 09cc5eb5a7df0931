# Sourced by the scripts that need a display: start_xvfb picks a free display, starts Xvfb and stops it on exit.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then break; fi
    done
    Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
    export DISPLAY=":${n}"
    local i
    for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then break; fi
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; return 1; }
    # Software GL, no sound device, no blocking dialogs.
    export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SUNHOLLOW_NONINTERACTIVE=1
}
