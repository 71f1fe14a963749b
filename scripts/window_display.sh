# Sourced by the scripts that time the desktop window: use_window_display FIRST chooses where the
# window shows: the display in $DISPLAY (or the platform in $QT_QPA_PLATFORM), or else a private
# Xvfb screen of 1920x1080 numbered FIRST..FIRST+8 when Xvfb is installed, or else Qt's offscreen
# platform. It sets `where` to say which, and stops that Xvfb when the script exits.
window_display_pid=
stop_window_display() { if [ -n "$window_display_pid" ]; then kill "$window_display_pid" 2>/dev/null || true; fi; }

use_window_display() {
    trap stop_window_display EXIT
    local platform=${QT_QPA_PLATFORM:-}
    if [ -n "${DISPLAY:-}" ] || [ -n "$platform" ]; then
        where="${platform:-display $DISPLAY}"
    elif command -v Xvfb >/dev/null; then
        local display=:$(($1 + RANDOM % 9))
        Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
        window_display_pid=$!
        export DISPLAY=$display
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X${display#:}" ] && break
            sleep 0.1
        done
        where="Xvfb $display"
    else
        export QT_QPA_PLATFORM=offscreen
        where="offscreen platform"
    fi
}
