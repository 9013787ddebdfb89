#!/usr/bin/env bash
# The program ended by SIGTERM (what a desktop log-out sends; closing the
# window takes the same way out) in each state a reporter can put it in here,
# one fresh start per state, on a virtual X display with a private PulseAudio
# server (a 1 kHz tone as microphone):
#   idle          the main window up, a station chosen, nothing running
#   on-air        transmitting to a listening host driver (the studio) over
#                 RTP, the studio live and sending its return
#   waiting       a SIP station waiting for calls, registered at a sipp
#                 registrar
#   ringing       baresip calling the registered contact, the incoming-call
#                 dialog up
#   on-a-call     that call picked up, audio both ways
# Each must end with status 0 within a generous deadline and without a
# sanitizer report; a SIP state must also end its registration (the registrar
# sees the un-REGISTER and ends well) and a call must be hung up at the
# caller. Playing, recording and uploading are not in the table: their
# buttons and menu entries are held off in this program, so no reporter
# reaches them.
# Usage: terminate_states.sh <program> <host driver> [state...]
set -euo pipefail
program=$(realpath "$1")
driver=$(realpath "$2")
shift 2
source "$(dirname "$0")/../scratchhome.sh"

export TERM_PROGRAM_PATH=$program TERM_DRIVER=$driver TERM_SCRATCH=$scratch
TERM_PEERS=$(realpath "$(dirname "$0")/desktoppeers.sh")
export TERM_PEERS
export TERM_STATES="${*:-idle on-air waiting ringing on-a-call}"
bash "$(dirname "$0")/../../support/xdisplay.sh" 1024x768x24 bash -c '
set -euo pipefail
program=$TERM_PROGRAM_PATH; driver=$TERM_DRIVER
work=$TERM_SCRATCH/.terminate
mkdir -p "$work"
source "$TERM_PEERS"

state=setup
fail() {
  echo "FAILED ($state): $*"
  for log in "$work"/*.log "$work"/*.out "$work"/*.msg; do
    [ -f "$log" ] && { echo "--- $log"; tail -c 3000 "$log"; echo; }
  done
  exit 1
}
# Under the sanitizers a start or an end on a loaded machine can take many
# seconds; a deadline only ends a wait on something that never comes.
deadline=60
# wait_for <what> <command...>: polls the command every 100 ms.
wait_for() {
  local what=$1; shift
  for _ in $(seq $((deadline * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    [ -z "${app:-}" ] || kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what within $deadline s"
}

# ---- windows and clicks ----
has_main() { [ -n "$(visible "^ZUVO LIVE SE\$")" ]; }
# The window shows what it drew (not a blank frame), so it takes clicks.
painted() {
  local spread
  spread=$(import -window "$1" png:- 2>/dev/null | convert - -format "%[fx:standard_deviation]" info:)
  awk -v s="$spread" "BEGIN { exit !(s > 0.01) }"
}
click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
transmit_button=(160 218)
pickup_button=(73 165)

# ---- the sound server and the studio ----
start_sound_server
wait_for "sound server" pactl info
start_studio "$driver"
wait_for "listening studio" studio_says "State 9"

settings=$XDG_CONFIG_HOME/Morvansquellith/ZuvoLive-SE.conf
phonebooks=$XDG_DATA_HOME/Morvansquellith/ZuvoLive-SE/Phonebooks
mkdir -p "$phonebooks" "$(dirname "$settings")"
cd "$HOME"

# start_program <station> [registrar port]: a fresh start with that station
# chosen (the SIP account at the registrar); sets app and main.
start_program() {
  write_reporter_phonebook "$phonebooks/local.csv"
  # The account as an administrator provisions it (a plain password, which
  # the program scrambles at its start).
  # sipp as the registrar follows one scripted registration and takes no
  # keep-alive (an OPTIONS of a call of its own); keep-alives meet real
  # providers in the SIP provider tests.
  cat > "$settings" <<EOF
[Options]
SipKeepAlive=-1
DefaultSipServer=127.0.0.1:${2:-5060}
DefaultUser=reporter
DefaultPassword=$sip_password
Nic=$(cat /sys/class/net/lo/ifindex)

[Stations]
lastphonebook=local.csv
laststation=$1
EOF
  "$program" > "$work/program.log" 2>&1 &
  app=$!
  pids+=($app)
  wait_for "main window" has_main
  main=$(visible "^ZUVO LIVE SE\$" | head -1)
  wait_for "painted main window" painted "$main"
}
sip_password=terminate-$RANDOM-secret

# ---- the states ----
registrar=
registered() { grep -q "^SIP/2.0 200 OK" "$work/registrar.msg"; }

reach_idle() {
  start_program "Studio Berlin"
}
reach_on_air() {
  start_program "Studio Berlin"
  studio_mark
  click "$main" "${transmit_button[@]}"
  # The studio on this machine holds the port of the station: the reporter
  # listens on the next free port.
  wait_for "port question" port_question
  answer_port_question
  wait_for "live studio" studio_says "State 10"
  wait_for "reporter audio at the studio" studio_says "DrawLED 0"
  studio_mark
  echo "transmit on" >&3
  wait_for "studio transmitting" studio_says "transmit ok"
}
reach_waiting() {
  local port
  port=$(free_port)
  rm -f "$work"/registrar.*
  start_registrar "$port" "$sip_password"
  start_program "Studio SIP" "$port"
  click "$main" "${transmit_button[@]}"
  wait_for "registration" registered
}
caller=
call_in() {
  local contact_port
  contact_port=$(registered_contact_port)
  [ -n "$contact_port" ] || fail "no loopback contact in the registration"
  start_caller "$contact_port"
}
reach_ringing() {
  reach_waiting
  call_in
  wait_for "incoming-call dialog" has_other
}
reach_on_a_call() {
  local dialog
  reach_ringing
  dialog=$(others | head -1)
  wait_for "painted incoming-call dialog" painted "$dialog"
  click "$dialog" "${pickup_button[@]}"
  wait_for "call established at the caller" grep -q "Call established" "$work/baresip.log"
  # baresip reports the bit rates it sends and receives once audio flows.
  wait_for "audio both ways" grep -Eq "audio=[1-9][0-9]*/[1-9][0-9]* \\(bit/s\\)" "$work/baresip.log"
}

# terminate: SIGTERM, then the program must end by itself, well.
terminate() {
  local began ended status=0
  began=$(date +%s%N)
  kill -TERM "$app"
  for _ in $(seq $((deadline * 10))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && { kill -KILL "$app"; fail "still running $deadline s after SIGTERM"; }
  wait "$app" || status=$?
  ended=$(date +%s%N)
  app=
  echo "$state: ended with status $status, $(( (ended - began) / 1000000 )) ms after SIGTERM"
  if grep -Eq "ERROR: AddressSanitizer|runtime error:|WARNING: ThreadSanitizer|pure virtual" "$work/program.log"; then
    fail "a sanitizer report on the way out"
  fi
  [ "$status" -eq 0 ] || fail "exit status $status"
}

for state in $TERM_STATES; do
  case $state in
    idle) reach_idle ;;
    on-air) reach_on_air ;;
    waiting) reach_waiting ;;
    ringing) reach_ringing ;;
    on-a-call) reach_on_a_call ;;
    *) fail "no state $state" ;;
  esac
  terminate
  case $state in
    waiting|ringing|on-a-call)
      # The registration ended on the way out: the registrar took the
      # un-REGISTER and ended as its scenario says.
      wait_for "the registration to end" eval "! kill -0 $registrar"
      wait "$registrar" || fail "the registrar saw no un-registration"
      ;;
  esac
  case $state in
    ringing|on-a-call)
      wait_for "the call to end at the caller" grep -Eq "terminated|closed" "$work/baresip.log"
      kill "$caller" 2>/dev/null || true
      wait "$caller" 2>/dev/null || true
      ;;
  esac
done
echo "every state ended well: $TERM_STATES"
'
