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
scenarios=$(cd "$(dirname "$0")/../../engine/signalling/sip/scenarios" && pwd)

export TERM_PROGRAM_PATH=$program TERM_DRIVER=$driver TERM_SCRATCH=$scratch TERM_SCENARIOS=$scenarios
export TERM_STATES="${*:-idle on-air waiting ringing on-a-call}"
bash "$(dirname "$0")/../../support/xdisplay.sh" 1024x768x24 bash -c '
set -euo pipefail
program=$TERM_PROGRAM_PATH; driver=$TERM_DRIVER
work=$TERM_SCRATCH/.terminate
mkdir -p "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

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
free_port() {
  /usr/bin/python3 -c "import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind((\"127.0.0.1\", 0)); print(s.getsockname()[1])"
}

# ---- windows and clicks ----
visible() {
  local w
  for w in $(xdotool search --onlyvisible --class zuvolive 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $1 ]] && echo "$w"
  done
  return 0
}
others() { visible "^ZUVO LIVE SE\$" | grep -vx "$main" || true; }
has_other() { [ -n "$(others)" ]; }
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

# ---- the sound server: speakers and a microphone that hears a 1 kHz tone ----
pulse=$work/pulse
mkdir -p "$pulse"
cat > "$pulse/server.pa" <<EOF
load-module module-native-protocol-unix socket=$pulse/native auth-anonymous=1
load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description=Speakers"
load-module module-null-sink sink_name=tone_bus rate=48000 sink_properties="device.description=ToneBus"
load-module module-sine sink=tone_bus frequency=1000
load-module module-remap-source source_name=microphone master=tone_bus.monitor source_properties="device.description=Microphone"
set-default-sink speakers
set-default-source microphone
EOF
HOME=$pulse XDG_RUNTIME_DIR=$pulse PULSE_RUNTIME_PATH=$pulse/runtime PULSE_STATE_PATH=$pulse/state \
  pulseaudio --daemonize=no -n -F "$pulse/server.pa" --exit-idle-time=-1 --use-pid-file=no \
  --disallow-exit=yes --log-target=stderr > "$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$pulse/native
wait_for "sound server" pactl info

# ---- the studio: a host driver listening on a loopback port ----
studio_port=$(free_port)
printf "profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer\r\nStudio,:%s,,,rtp,L16,100\r\n" \
  "$studio_port" > "$work/studio.csv"
mkfifo "$work/studio.in"
exec 3<>"$work/studio.in"
"$driver" --phonebook "$work/studio.csv" --station Studio < "$work/studio.in" > "$work/studio.out" 2>&1 &
pids+=($!)
studio_mark() { studio_seen=$(wc -l < "$work/studio.out"); }
studio_says() { tail -n +$((studio_seen + 1)) "$work/studio.out" | grep -Eq "^[0-9]+ $1\$"; }
studio_seen=0
echo connect >&3
wait_for "listening studio" studio_says "State 9"

# The reporter s stations, as a phonebook brings them: the studio, and a SIP
# station that waits for calls on the reporter s own account.
settings=$XDG_CONFIG_HOME/Morvansquellith/ZuvoLive-SE.conf
phonebooks=$XDG_DATA_HOME/Morvansquellith/ZuvoLive-SE/Phonebooks
mkdir -p "$phonebooks" "$(dirname "$settings")"
cd "$HOME"

# start_program <station> [registrar port]: a fresh start with that station
# chosen (the SIP account at the registrar); sets app and main.
start_program() {
  printf "profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer\r\n%s\r\n%s\r\n" \
    "Studio Berlin,127.0.0.1:$studio_port,,,rtp,L16,100" \
    "Studio SIP,WaitForCall,Default user,,sip,G722,100" > "$phonebooks/local.csv"
  # The account as an administrator provisions it (a plain password, which
  # the program scrambles at its start).
  cat > "$settings" <<EOF
[Options]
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
start_registrar() {
  local port=$1
  sipp -sf "$TERM_SCENARIOS/registrar.xml" -i 127.0.0.1 -p "$port" -m 1 -nostdin -t u1 -timeout 120 \
    -trace_msg -message_file "$work/registrar.msg" -trace_err -error_file "$work/registrar.err" \
    -key user reporter -key password "$sip_password" > "$work/registrar.out" 2>&1 &
  registrar=$!
  pids+=($registrar)
}
registered() { grep -q "^SIP/2.0 200 OK" "$work/registrar.msg"; }

reach_idle() {
  start_program "Studio Berlin"
}
reach_on_air() {
  start_program "Studio Berlin"
  studio_mark
  click "$main" "${transmit_button[@]}"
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
  start_registrar "$port"
  start_program "Studio SIP" "$port"
  click "$main" "${transmit_button[@]}"
  wait_for "registration" registered
}
caller=
call_in() {
  local contact_port folder=$work/baresip
  contact_port=$(grep -o "sip:reporter@127.0.0.1:[0-9]*" "$work/registrar.msg" | head -1 | cut -d: -f3)
  [ -n "$contact_port" ] || fail "no loopback contact in the registration"
  rm -rf "$folder"
  mkdir -p "$folder"
  sox -n -r 16000 -c 1 -b 16 "$folder/tone.wav" synth 60 sine 700 2>/dev/null
  cat > "$folder/config" <<EOF
poll_method epoll
sip_listen 127.0.0.1:$(free_port)
audio_source aufile,$folder/tone.wav
audio_player aubridge,x
audio_alert aubridge,x
module_path /usr/lib/baresip/modules
module stdio.so
module g722.so
module aufile.so
module aubridge.so
module_app account.so
module_app menu.so
EOF
  echo "\"Studio Hamburg\" <sip:studio@127.0.0.1>;regint=0;audio_codecs=G722" > "$folder/accounts"
  : > "$folder/contacts"
  baresip -f "$folder" -e "/dial sip:reporter@127.0.0.1:$contact_port" < /dev/null > "$work/baresip.log" 2>&1 &
  caller=$!
  pids+=($caller)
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
