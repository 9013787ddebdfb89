#!/usr/bin/env bash
# Installs, only when missing, every Debian package the build, the program and
# its tests need. Idempotent; runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools qtmultimedia5-dev libqt5multimedia5-plugins
  qttools5-dev qttools5-dev-tools libqt5svg5-dev
  # codecs and media
  libopus-dev libfdk-aac-dev libtwolame-dev libmad0-dev libx264-dev
  libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libmfx-dev
  # compared against by the benchmarks
  libsoxr-dev libswscale-dev
  # signalling, streaming, archives
  libosip2-dev libsofia-sip-ua-dev libshout3-dev libminizip-dev zlib1g-dev
  libssl-dev
  # audio systems
  libpulse-dev libasound2-dev libjack-jackd2-dev
  # the private sound server of the audio tests, and ALSA PCMs of type pulse
  pulseaudio pulseaudio-utils libasound2-plugins
  # real peers and tools used by the tests
  ffmpeg sox twolame icecast2 sip-tester baresip stun-server openssl mediainfo sndfile-programs
  gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-good gstreamer1.0-libav
  iproute2 iptables procps psmisc xvfb
  # the windows: Arial's metrics, the desktop's link handler, and a virtual
  # display with screenshots and a tray host for the window tests
  fonts-liberation2 xdg-utils desktop-file-utils x11-apps x11-utils imagemagick trayer xdotool
  # the start's own look for an X server before the toolkit would abort without one
  libxcb1-dev
  # the name server of the host's namespace tests: the bare program, which
  # comes without a system service (the "dnsmasq" package would start one)
  dnsmasq-base
  jackd2
  # the jitter-buffer benchmark's reference receiver, the mouth-to-ear
  # benchmark's reference pipeline (plugins-good holds the PulseAudio elements)
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the update check's HTTPS test server, and the backup tests' archive
  # makers and readers (python's zipfile, Info-ZIP's zip, unzip and zipinfo)
  python3 unzip zip
  # Qt's camera on Linux: v4l2src (plugins-good) inside camerabin (plugins-bad)
  gstreamer1.0-plugins-bad
  # the camera tests' GStreamer camera, made inside the test process
  libgstreamer1.0-dev
  # the FTP upload tests' server
  python3-pyftpdlib
  # the SIP provider of the peer tests (registrar and record-routing proxy
  # with digest authentication)
  kamailio kamailio-extra-modules kamailio-tls-modules
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# libfdk-aac-dev lives in Debian's non-free component.
enable_non_free() {
  local changed=0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    if ! grep -E '^Components:.*\bnon-free\b' /etc/apt/sources.list.d/debian.sources >/dev/null; then
      $SUDO sed -i -E '/^Components:/ { /non-free([^-]|$)/! s/$/ non-free/ }' /etc/apt/sources.list.d/debian.sources
      changed=1
    fi
  fi
  if [ -f /etc/apt/sources.list ] && grep -E '^deb .*debian' /etc/apt/sources.list >/dev/null; then
    if ! grep -E '^deb .* non-free( |$)' /etc/apt/sources.list >/dev/null; then
      $SUDO sed -i -E '/^deb .*debian/ { / non-free( |$)/! s/$/ non-free/ }' /etc/apt/sources.list
      changed=1
    fi
  fi
  return $changed
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  enable_non_free || true
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The servers used as test peers must not start as system services.
  echo "icecast2 icecast2/icecast-setup boolean false" | $SUDO debconf-set-selections || true
  # jackd2 asks whether to raise real-time limits for the audio group: no.
  echo "jackd2 jackd2/tweak-rt-limits boolean false" | $SUDO debconf-set-selections || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
