# Sourced by the screenshot scripts: HOME and the XDG folders in a scratch
# folder of their own (removed at exit), as a new user's, and no platform
# forced on the toolkit (the scripts run on a virtual X display).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_DATA_HOME=$scratch/.local/share \
       XDG_CACHE_HOME=$scratch/.cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
