#!/usr/bin/env bash
# The whole program as a new user meets it, on a virtual X display with an
# empty HOME and a private PulseAudio server (a 1 kHz tone as microphone):
#  - the first start; the audio chooser with the server's devices; a
#    phonebook file imported through File > Add Phonebook
#    > From a file; the studio chosen in the station list by its name;
#  - transmit to a listening host driver (the studio) on loopback, which
#    learns the reporter and goes live; the studio answers with its own tone,
#    which shows on the panel's return meter;
#  - a second start with a "zuvo:" link while on air: the station is added,
#    the call offer waits until the link ends, then comes up;
#  - the about box;
#  - the SIP account provisioned as an administrator would (an older plain
#    user and password pair, which the program scrambles at its next start;
#    the network interface set to loopback), a station that waits for calls,
#    the registration at a sipp registrar, a call from baresip to the
#    registered contact, the incoming-call dialog, the pickup and the call
#    live with audio both ways, then hung up; the program ends through
#    File > Exit.
# The user's actions are clicks and keys (xdotool) at the places the user
# sees. Every step waits on what it causes (a window, a file, the studio's or
# a peer's report); each picture is checked for being blank and for windows
# off the screen. The pictures stay in the output folder.
# Usage: [WALK_SCREEN=<width>x<height>] newuser_walkthrough.sh <program> <host driver> <output folder>
# (the virtual screen is 1024x768 unless WALK_SCREEN says otherwise)
set -euo pipefail
program=$1
driver=$2
out=$3
mkdir -p "$out"
rm -rf "$out"/walk-*.png "$out/walk-failed-logs"
source "$(dirname "$0")/../scratchhome.sh"

export WALK_PROGRAM=$program WALK_DRIVER=$driver WALK_OUT=$out WALK_SCRATCH=$scratch
WALK_PEERS=$(realpath "$(dirname "$0")/desktoppeers.sh")
export WALK_PEERS
bash "$(dirname "$0")/../../support/xdisplay.sh" "${WALK_SCREEN:-1024x768}x24" bash -c '
set -euo pipefail
program=$WALK_PROGRAM; driver=$WALK_DRIVER; out=$WALK_OUT; # The test s own files stay out of the file dialog s sight (a hidden folder).
work=$WALK_SCRATCH/.walk
mkdir -p "$work"
screen=${WALK_SCREEN:-1024x768}; screen_w=${screen%x*}; screen_h=${screen#*x}
source "$WALK_PEERS"

fail() {
  echo "FAILED: $*"
  mkdir -p "$out/walk-failed-logs"
  for log in "$work"/*.log "$work"/*.out "$work"/*.msg; do
    [ -f "$log" ] && { echo "--- $log"; tail -c 3000 "$log"; echo; cp "$log" "$out/walk-failed-logs/"; }
  done
  import -window root "$out/walk-failed.png" 2>/dev/null || true
  exit 1
}
# wait_for <what> <seconds> <command...>: polls the command every 100 ms.
wait_for() {
  local what=$1 seconds=$2; shift 2
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what within ${seconds} s"
}

# ---- windows, clicks and pictures ----
has_window() { [ -n "$(visible "$1")" ]; }
two_menus() { [ "$(visible "^ZuvoLive-SE\$" | wc -l)" -ge 2 ]; }
no_window() { [ -z "$(visible "$1")" ]; }
# click <window> <x> <y> [repeat]: a click at a point of the window.
click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click --repeat "${4:-1}" --delay 120 1
}
# Every visible window lies on the screen.
on_screen() {
  local X Y WIDTH HEIGHT SCREEN WINDOW w
  for w in $(xdotool search --onlyvisible --class zuvolive 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt $screen_w ] || [ $((Y + HEIGHT)) -gt $screen_h ]; then
      echo "window \"$(xdotool getwindowname "$w")\" at ${X},${Y} ${WIDTH}x${HEIGHT} is off the screen"
      return 1
    fi
  done
}
shoot() {
  local file=$out/walk-$1.png spread
  on_screen || fail "picture $1"
  for _ in $(seq 100); do
    import -window root "$file"
    spread=$(convert "$file" -format "%[fx:standard_deviation]" info:)
    awk -v s="$spread" "BEGIN { exit !(s > 0.01) }" && { echo "picture $file"; return 0; }
    sleep 0.1
  done
  fail "blank picture $1"
}
# The mean brightness (0..1) of a strip of the main window on the screen.
strip_mean() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root "$work/strip.png"
  convert "$work/strip.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" -colorspace Gray -format "%[fx:mean]" info:
}
# The live panel: its places in the main window (below the 21-pixel menu bar).
station_button=(100 82); transmit_button=(160 218); about_button=(160 350)
return_meter=(50 150 238 6)
return_meter_dark() {
  awk -v now="$(strip_mean "${return_meter[@]}")" -v idle="$idle_meter" "BEGIN { exit !(now < idle - 0.15) }"
}

# ---- the sound server and the studio ----
start_sound_server
app=$$  # wait_for checks this process until the program runs
wait_for "sound server" 20 pactl info
start_studio "$driver"
wait_for "listening studio" 20 studio_says "State 9"

# The phonebook the reporter was given, saved in Downloads: the studio, and
# a SIP station that waits for calls on the reporter s own account.
mkdir -p "$HOME/Downloads"
write_reporter_phonebook "$HOME/Downloads/stations.csv"
# Started from the home folder, as a desktop starts it.
cd "$HOME"

settings=$XDG_CONFIG_HOME/Morvansquellith/ZuvoLive-SE.conf
phonebooks=$XDG_DATA_HOME/Morvansquellith/ZuvoLive-SE/Phonebooks

# ---- the first start ----
start_program() {
  "$program" > "$work/program.log" 2>&1 &
  app=$!
  pids+=($app)
  wait_for "main window" 30 has_window "^ZUVO LIVE SE\$"
  main=$(visible "^ZUVO LIVE SE\$" | head -1)
}
start_program
shoot 01-first-start

# ---- the audio devices: those of the sound server, as the chooser offers them ----
click "$main" 62 10
wait_for "Tools menu" 10 has_window "^ZuvoLive-SE\$"
click "$main" 100 57
wait_for "audio chooser" 10 has_window "^Select audio I/O\$"
chooser=$(visible "^Select audio I/O\$" | head -1)
shoot 02-audio-devices
click "$chooser" 532 524
wait_for "audio chooser to close" 10 no_window "^Select audio I/O\$"

# ---- the phonebook file, imported through the File menu ----
click "$main" 20 10
wait_for "File menu" 10 has_window "^ZuvoLive-SE\$"
click "$main" 80 34
wait_for "Add Phonebook submenu" 10 two_menus
shoot 03-file-menu
click "$main" 240 33
wait_for "file dialog" 10 has_window "^Add phonebook from a file\$"
shoot 04-phonebook-file
# Into the file name field: keys go where the focus is, which a dialog just
# mapped may not have taken yet.
click "$(visible "^Add phonebook from a file\$" | head -1)" 320 362
xdotool type --delay 20 "Downloads/stations.csv"
xdotool key Return
wait_for "imported phonebook" 10 test -s "$phonebooks/stations.csv"
wait_for "file dialog to close" 10 no_window "^Add phonebook from a file\$"

# ---- the studio chosen in the station list ----
click "$main" "${station_button[@]}"
wait_for "station list" 10 has_window "^Select a station\$"
list=$(visible "^Select a station\$" | head -1)
click "$list" 378 58
xdotool type --delay 20 "Berlin"
shoot 05-station-list
click "$list" 100 140 2
wait_for "station list to close" 10 no_window "^Select a station\$"
wait_for "chosen station" 10 grep -q "^laststation=Studio Berlin\$" "$settings"
shoot 06-station-chosen
idle_meter=$(strip_mean "${return_meter[@]}")

# ---- transmit: the studio learns the reporter and goes live ----
studio_mark
click "$main" "${transmit_button[@]}"
# The studio on this machine holds the port of the station: the program says so,
# and the reporter listens on the next free port.
wait_for "port question" 10 port_question
shoot 06-port-in-use
answer_port_question
wait_for "port question to close" 10 no_window "^Port in use\$"
wait_for "stream at the studio" 20 studio_says "UpdateCall [0-9]+ 127.0.0.1"
wait_for "live studio" 20 studio_says "State 10"
wait_for "reporter audio at the studio" 20 studio_says "DrawLED 0"
shoot 07-transmitting
studio_mark
echo "transmit on" >&3
wait_for "studio transmitting" 10 studio_says "transmit ok"
wait_for "return audio on the meter" 20 return_meter_dark
shoot 08-live

# ---- a second start with a link while on air ----
"$program" "zuvo:127.0.0.1:$(free_port)?Name=Studio%20K%C3%B6ln" || fail "second start"
wait_for "linked station" 10 grep -q "Studio K" "$phonebooks/URI.csv"
has_other && fail "a call offer came up while on air"
studio_mark
click "$main" "${transmit_button[@]}"
wait_for "studio waiting again" 20 studio_says "State 9"
wait_for "call offer after the link ended" 10 has_other
offer=$(others | head -1)
shoot 09-ask-to-call
click "$offer" 367 118
wait_for "call offer to close" 10 eval "! has_other"

# ---- the about box ----
click "$main" "${about_button[@]}"
wait_for "about box" 10 has_window "^About Info\$"
about=$(visible "^About Info\$" | head -1)
shoot 10-about
click "$about" 398 496
wait_for "about box to close" 10 no_window "^About Info\$"

# ---- the SIP account, provisioned between two starts ----
click "$main" 20 10
wait_for "File menu" 10 has_window "^ZuvoLive-SE\$"
click "$main" 45 83
wait "$app" || fail "the program did not end cleanly through File > Exit"
registrar_port=$(free_port)
sip_password=walk-$RANDOM-secret
/usr/bin/python3 - "$settings" "$registrar_port" "$sip_password" "$(cat /sys/class/net/lo/ifindex)" <<EOF
import configparser, sys
path, port, password, nic = sys.argv[1:]
settings = configparser.RawConfigParser()
settings.optionxform = str
settings.read(path)
if not settings.has_section("Options"):
    settings.add_section("Options")
settings.set("Options", "DefaultSipServer", "127.0.0.1:" + port)
settings.set("Options", "DefaultUser", "reporter")
settings.set("Options", "DefaultPassword", password)
settings.set("Options", "Nic", nic)
# sipp as the registrar follows one scripted registration and takes no
# keep-alive (an OPTIONS of a call of its own); keep-alives meet real
# providers in the SIP provider tests.
settings.set("Options", "SipKeepAlive", "-1")
with open(path, "w") as f:
    settings.write(f, space_around_delimiters=False)
EOF
start_registrar "$registrar_port" "$sip_password"
start_program
# The plain pair is scrambled at the start and leaves the file.
wait_for "scrambled account" 10 grep -q "^eDefaultPassword=" "$settings"
grep -q "$sip_password" "$settings" && fail "the SIP password stayed in the clear"

click "$main" "${station_button[@]}"
wait_for "station list" 10 has_window "^Select a station\$"
list=$(visible "^Select a station\$" | head -1)
click "$list" 378 58
xdotool type --delay 20 "SIP"
click "$list" 100 140 2
wait_for "station list to close" 10 no_window "^Select a station\$"
wait_for "chosen SIP station" 10 grep -q "^laststation=Studio SIP\$" "$settings"
# A press on a station that waits for calls registers the account.
click "$main" "${transmit_button[@]}"
wait_for "registration" 20 grep -q "^SIP/2.0 200 OK" "$work/registrar.msg"
shoot 11-waiting-for-calls
grep -q "^INVITE sip" "$work/registrar.msg" && fail "the station that waits for calls placed a call"
contact_port=$(registered_contact_port)
[ -n "$contact_port" ] || fail "no loopback contact in the registration"

# ---- baresip calls the registered contact ----
start_caller "$contact_port"
wait_for "incoming-call dialog" 20 has_other
ringing=$(others | head -1)
shoot 12-incoming-call
click "$ringing" 73 165
wait_for "incoming-call dialog to close" 10 eval "! has_other"
wait_for "call established at the caller" 20 grep -q "Call established" "$work/baresip.log"
# baresip reports the bit rates it sends and receives once audio flows.
wait_for "audio both ways" 20 grep -Eq "audio=[1-9][0-9]*/[1-9][0-9]* \\(bit/s\\)" "$work/baresip.log"
wait_for "return audio on the meter" 20 return_meter_dark
shoot 13-sip-call-live
click "$main" "${transmit_button[@]}"
wait_for "call ended at the caller" 20 grep -q "terminated" "$work/baresip.log"
wait_for "registration ended" 20 eval "! kill -0 $registrar"
wait "$registrar" || fail "the registrar saw a wrong registration or no un-registration"

click "$main" 20 10
wait_for "File menu" 10 has_window "^ZuvoLive-SE\$"
click "$main" 45 83
wait "$app" || fail "the program did not end cleanly through File > Exit"
echo "walkthrough done"
'
ls "$out"/walk-*.png
