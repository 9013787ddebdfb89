# Sourced by the scripts that drive the whole program on a virtual X display,
# once their work folder is in $work: what they start is ended at exit, the
# program's windows found by title, and the peers they meet: a private sound
# server, a host driver listening as the studio, sipp as the registrar and
# baresip calling in. Each peer is started here; the script waits for it with
# its own wait_for and says its own failures.
peer_scenarios=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../engine/signalling/sip/scenarios" && pwd)

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# A port on 127.0.0.1 free a moment ago for both UDP and TCP: the SIP peers
# (baresip, the registrar) bind both, and a port free for UDP alone may be a
# TCP connection's (as loopbackports.h's FreeUdpAndTcpPort).
free_port() {
  /usr/bin/python3 - <<'PY'
import socket
for _ in range(50):
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 0))
    port = udp.getsockname()[1]
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        tcp.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        tcp.close()
        udp.close()
    print(port)
    break
PY
}

# The mapped windows of the program whose title matches the pattern (menus are
# titled "ZuvoLive-SE", the class of the program).
visible() {
  local w
  for w in $(xdotool search --onlyvisible --class zuvolive 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $1 ]] && echo "$w"
  done
  return 0
}
# The question of a station's port held by another program: a studio on this
# machine holds the port it listens on, which the reporter's station names.
port_question() { [ -n "$(visible "^Port in use\$")" ]; }
# answer_port_question: the reporter listens on the next free port (the
# box's default button), the box having taken the focus by a click.
answer_port_question() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(visible "^Port in use\$" | head -1)")"
  xdotool mousemove $((X + 20)) $((Y + 20)) click 1
  xdotool key Return
}
# The visible windows of that name other than the main window ($main).
others() { visible "^ZUVO LIVE SE\$" | grep -vx "$main" || true; }
has_other() { [ -n "$(others)" ]; }

# The sound server: speakers and a microphone that hears a 1 kHz tone, the
# defaults of every client; ready once `pactl info` answers.
start_sound_server() {
  local pulse=$work/pulse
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
}

# start_studio <host driver>: the studio, a host driver listening on a
# loopback port ($studio_port), told to connect; its commands go to file
# descriptor 3. Listening once studio_says "State 9".
start_studio() {
  studio_port=$(free_port)
  printf "profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer\r\nStudio,:%s,,,rtp,L16,100\r\n" \
    "$studio_port" > "$work/studio.csv"
  mkfifo "$work/studio.in"
  exec 3<>"$work/studio.in"
  "$1" --phonebook "$work/studio.csv" --station Studio < "$work/studio.in" > "$work/studio.out" 2>&1 &
  pids+=($!)
  studio_seen=0
  echo connect >&3
}
# studio_says <pattern>: a line of the studio since the last studio_mark.
studio_mark() { studio_seen=$(wc -l < "$work/studio.out"); }
studio_says() { tail -n +$((studio_seen + 1)) "$work/studio.out" | grep -Eq "^[0-9]+ $1\$"; }

# write_reporter_phonebook <file>: the reporter's stations, as a phonebook
# brings them: the studio, and a SIP station that waits for calls on the
# reporter's own account.
write_reporter_phonebook() {
  printf "profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer\r\n%s\r\n%s\r\n" \
    "Studio Berlin,127.0.0.1:$studio_port,,,rtp,L16,100" \
    "Studio SIP,WaitForCall,Default user,,sip,G722,100" > "$1"
}

# start_registrar <port> <password>: sipp as the registrar of the account
# "reporter" with that password, for one registration and its end ($registrar;
# it ends well only if both came as they should). What it saw goes to
# registrar.msg.
start_registrar() {
  sipp -sf "$peer_scenarios/registrar.xml" -i 127.0.0.1 -p "$1" -m 1 -nostdin -t u1 -timeout 120 \
    -trace_msg -message_file "$work/registrar.msg" -trace_err -error_file "$work/registrar.err" \
    -key user reporter -key password "$2" > "$work/registrar.out" 2>&1 &
  registrar=$!
  pids+=($registrar)
}
# The loopback port of the contact the program registered (empty if none).
registered_contact_port() {
  grep -o "sip:reporter@127.0.0.1:[0-9]*" "$work/registrar.msg" | head -1 | cut -d: -f3
}

# start_caller <contact port>: baresip calls the registered contact with a
# 700 Hz tone in G.722 ($caller; its report in baresip.log).
start_caller() {
  local folder=$work/baresip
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
  baresip -f "$folder" -e "/dial sip:reporter@127.0.0.1:$1" < /dev/null > "$work/baresip.log" 2>&1 &
  caller=$!
  pids+=($caller)
}
